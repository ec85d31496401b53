// The page's own start: check that the browser can run the demo, fetch its
// data files into the program's working folder, then start the program,
// with the address's ?frame= or ?fps= request passed on as arguments.
'use strict';

(function () {
  const body = document.body;
  const status = window.rozevaStatus = { frames: 0, order: -1, heardOrder: -1 };
  const DATA_FOLDER = '/rozeva';

  function fail(reason) {
    body.dataset.state = 'error';
    const error = document.getElementById('error');
    error.textContent = reason;
    error.hidden = false;
    document.getElementById('loading').hidden = true;
  }

  function webGlMissing() {
    try {
      const probe = document.createElement('canvas');
      return !(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
    } catch (e) {
      return true;
    }
  }

  if (typeof WebAssembly !== 'object') {
    fail('Ro Zeva needs WebAssembly, which this browser does not offer.');
    return;
  }
  if (webGlMissing()) {
    fail('Ro Zeva needs WebGL, which this browser does not offer (or has turned off).');
    return;
  }

  // ?frame=ORDER:T:N&size=WxH[&warmup=K] and ?fps=ORDER:T&size=WxH&seconds=S
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['frame', 'fps', 'size', 'warmup', 'seconds']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  const drawingOnly = query.has('frame') || query.has('fps');
  if (drawingOnly) body.dataset.mode = 'frame';

  async function fetchData(module) {
    const list = await fetch('data/files.json');
    if (!list.ok) throw new Error('data/files.json: ' + list.status);
    const names = await list.json();
    module.FS.mkdirTree(DATA_FOLDER);
    await Promise.all(names.map(async name => {
      const answer = await fetch('data/' + encodeURIComponent(name));
      // A file the site lacks is simply absent, as on a disk.
      if (!answer.ok) return;
      module.FS.writeFile(DATA_FOLDER + '/' + name, new Uint8Array(await answer.arrayBuffer()));
    }));
    module.FS.chdir(DATA_FOLDER);
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    preRun: [function () {
      Module.addRunDependency('data');
      fetchData(Module).then(
        () => Module.removeRunDependency('data'),
        reason => fail('The demo\'s files could not be loaded: ' + reason.message));
    }],
    onRuntimeInitialized: function () {
      document.getElementById('loading').hidden = true;
    },
    onExit: function (code) {
      if (drawingOnly) {
        if (code !== 0) fail('The page could not draw what its address asks for (exit code ' + code + ').');
        return;
      }
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      document.getElementById('canvas').hidden = true;
      body.dataset.state = 'ended';
      status.exitCode = code;
      document.getElementById('ended').hidden = false;
      // exit() ends the program by throwing its status through the page's
  // event loop; that is the end, not an error.
  const isExit = reason => !!reason && reason.name === 'ExitStatus';
  window.addEventListener('error', event => {
    if (isExit(event.error) || /ExitStatus/.test(event.message || '')) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', event => {
    if (isExit(event.reason)) event.preventDefault();
  });

  document.getElementById('play-again').focus();
    },
    onAbort: function (reason) {
      fail('Ro Zeva stopped: ' + reason);
    },
    print: text => console.log(text),
    printErr: text => console.warn(text),
  };

  // exit() ends the program by throwing its status through the page's
  // event loop; that is the end, not an error.
  const isExit = reason => !!reason && reason.name === 'ExitStatus';
  window.addEventListener('error', event => {
    if (isExit(event.error) || /ExitStatus/.test(event.message || '')) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', event => {
    if (isExit(event.reason)) event.preventDefault();
  });

  document.getElementById('play-again').addEventListener('click', () => location.reload());

  const script = document.createElement('script');
  script.src = 'rozeva.js';
  script.onerror = () => fail('rozeva.js could not be loaded.');
  document.body.append(script);
})();
