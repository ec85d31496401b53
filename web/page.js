// The page's own start: check that the browser can run the demo, fetch the
// program and its data files (showing how much has come), then start the
// program with the address's ?frame= or ?fps= request passed on as
// arguments. Whatever fails on the way is said on the page in words.
'use strict';

(function () {
  const body = document.body;
  const status = window.rozevaStatus = { frames: 0, order: -1, heardOrder: -1 };
  const DATA_FOLDER = '/rozeva';
  const BYTES_PER_MB = 1e6;
  const SERVE_ADVICE = 'To play Ro Zeva, serve this folder, e.g. `make serve-web` or ' +
    '`python3 -m http.server`, and open the address it gives.';

  // The text into the element, each command the viewer may type (between
  // backticks in the text) shown as code.
  function showText(element, text) {
    element.replaceChildren(...text.split('`').map((part, index) => {
      if (index % 2 === 0) return part;
      const command = document.createElement('code');
      command.textContent = part;
      return command;
    }));
  }

  function fail(reason) {
    body.dataset.state = 'error';
    const error = document.getElementById('error');
    showText(error, reason);
    error.hidden = false;
    document.getElementById('loading').hidden = true;
  }

  // One line beside the picture, for what the demo goes on without.
  const notice = window.rozevaNotice = function (text) {
    const line = document.getElementById('notice');
    line.textContent = line.textContent ? line.textContent + ' ' + text : text;
    line.hidden = false;
  };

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

  // --- the downloads and their progress -------------------------------------

  // A file the page cannot do without, and why it did not come.
  class LoadError extends Error {
    constructor(file, why) {
      super(file + ': ' + why);
      this.file = file;
      this.why = why;
    }
  }

  function sayLoadFailed(error) {
    if (!(error instanceof LoadError)) {
      fail('Ro Zeva could not start: ' + error.message);
    } else if (location.protocol === 'file:') {
      fail('This page was opened from the disk, and the browser does not let such a page read ' +
           error.file + '. ' + SERVE_ADVICE);
    } else {
      fail(error.file + ' could not be loaded: ' + error.why + '. Check that the site holds it ' +
           'and that the connection works, then reload the page.');
    }
  }

  // Each download's bytes expected (from its response's length) and come.
  const downloads = [];
  const progress = document.getElementById('progress');
  const progressText = document.getElementById('progress-text');
  let everythingCame = false;

  function showProgress() {
    let expected = 0;
    let received = 0;
    for (const d of downloads) {
      // A compressed response's length is smaller than what it unpacks to.
      expected += Math.max(d.expected, d.received);
      received += d.received;
    }
    progress.max = Math.max(expected, 1);
    progress.value = received;
    progressText.textContent = (received / BYTES_PER_MB).toFixed(1) + ' of ' +
      (expected / BYTES_PER_MB).toFixed(1) + ' MB';
  }

  // The file's bytes; null for an optional file the site lacks.
  async function download(path, required) {
    let answer;
    try {
      answer = await fetch(path);
    } catch (e) {
      throw new LoadError(path, 'the browser could not fetch it (' + e.message + ')');
    }
    if (!answer.ok) {
      if (!required && answer.status === 404) return null;
      throw new LoadError(path, answer.status === 404 ? 'the site does not have it'
                                                      : 'the server answered ' + answer.status);
    }
    const entry = { expected: Number(answer.headers.get('Content-Length')) || 0, received: 0 };
    downloads.push(entry);
    showProgress();
    const chunks = [];
    try {
      const reader = answer.body.getReader();
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        chunks.push(part.value);
        entry.received += part.value.length;
        showProgress();
      }
    } catch (e) {
      throw new LoadError(path, 'the connection broke off (' + e.message + ')');
    }
    const bytes = new Uint8Array(entry.received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  const program = download('rozeva.wasm', true);
  const names = download('data/files.json', true).then(
    bytes => JSON.parse(new TextDecoder().decode(bytes)));
  const dataFiles = names.then(list => Promise.all(list.map(
    name => download('data/' + encodeURIComponent(name), false).then(bytes => ({ name, bytes })))));
  Promise.all([program, dataFiles]).then(() => {
    everythingCame = true;
    document.getElementById('loading').hidden = true;
  }, sayLoadFailed);

  // The dialog's OK waits for the data that the program reads next.
  window.rozevaDataHere = false;
  window.rozevaDataReady = new Promise(resolve => {
    window.rozevaDataWritten = () => {
      window.rozevaDataHere = true;
      resolve();
    };
  });

  function writeDataFiles(module, files) {
    const missing = [];
    for (const file of files) {
      // A file the site lacks is simply absent, as on a disk.
      if (file.bytes === null) {
        missing.push(file.name);
        continue;
      }
      module.FS.writeFile(DATA_FOLDER + '/' + file.name, file.bytes);
    }
    // The program reports a missing texture itself; the rest would only
    // leave the demo quietly poorer (no font: no text at all).
    const unreported = missing.filter(name => !/\.bmp$/i.test(name));
    if (unreported.length) {
      notice('Not on this site: ' + unreported.map(name => 'data/' + name).join(', ') +
             ' (Ro Zeva plays without ' + (unreported.length > 1 ? 'them' : 'it') + ').');
    }
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    instantiateWasm: function (imports, started) {
      program.then(
        bytes => WebAssembly.instantiate(bytes, imports).then(
          result => started(result.instance, result.module),
          reason => {
            console.warn(reason.message);
            fail('rozeva.wasm, the program itself, is damaged or incomplete on this site. ' +
                 'Copy it from a fresh `make web` again, then reload the page.');
          }),
        () => {});  // said by sayLoadFailed
      return {};
    },
    preRun: [function () {
      // The dialog needs none of the data; a picture for ?frame= needs all.
      Module.addRunDependency('data');
      names.then(() => {
        Module.FS.mkdirTree(DATA_FOLDER);
        Module.FS.chdir(DATA_FOLDER);
        if (!drawingOnly) Module.removeRunDependency('data');
      }, () => {});
      dataFiles.then(files => {
        writeDataFiles(Module, files);
        window.rozevaDataWritten();
        if (drawingOnly) Module.removeRunDependency('data');
      }, () => {});
    }],
    onRuntimeInitialized: function () {
      if (everythingCame) document.getElementById('loading').hidden = true;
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
      document.getElementById('play-again').focus();
    },
    onAbort: function (reason) {
      if (body.dataset.state !== 'error') fail('Ro Zeva stopped: ' + reason);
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

  // The keys go to the picture: a click anywhere else on the page while
  // the demo plays gives them back to it.
  document.addEventListener('mousedown', event => {
    const canvas = document.getElementById('canvas');
    if (body.dataset.state !== 'playing' || canvas.hidden || event.target === canvas) return;
    if (event.target.closest('button, input, dialog, a')) return;
    event.preventDefault();
    canvas.focus();
  });

  document.getElementById('play-again').addEventListener('click', () => location.reload());

  const script = document.createElement('script');
  script.src = 'rozeva.js';
  script.onerror = () => sayLoadFailed(new LoadError('rozeva.js', 'the site does not have it, or the browser refused it'));
  document.body.append(script);
})();
