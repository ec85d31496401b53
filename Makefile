# The two ways in: `make run` plays the demo, `make test` builds and checks everything.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60

WEB_BUILD := build-web

.PHONY: web web-deps serve-web deps build run test test-plain test-asan test-fuzz test-web test-clean-root install uninstall package clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd assets && ../$(BUILD)/rozeva

test: deps test-plain test-asan test-fuzz test-web

test-plain: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROZEVA_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -E '^e2e_'

test-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROZEVA_SANITIZE=ON -DROZEVA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser build: its libraries give the desktop's music and glyphs, and
# in headless Chromium it plays to its end with a short module (a missing
# texture, the keys, playing again) and draws every scene's picture as
# rozeva-capture does; in Firefox ESR, in a window on an X server of the
# test's own, it plays with its music heard from a sound server of the
# test's own, and starts again and again. Debian's own python3 has Selenium
# and websocket.
test-web: build web
	bash tests/web/deps_match_native.sh $(WEB_BUILD)
	$(BUILD)/make_short_module $(WEB_BUILD)/short.it
	/usr/bin/python3 tests/web/play_in_browser.py $(WEB_BUILD)/site $(WEB_BUILD)/short.it
	@if command -v pulseaudio > /dev/null; then \
	  echo "/usr/bin/python3 tests/web/play_in_firefox.py $(WEB_BUILD)/site $(WEB_BUILD)/short.it"; \
	  /usr/bin/python3 tests/web/play_in_firefox.py $(WEB_BUILD)/site $(WEB_BUILD)/short.it; \
	else \
	  echo "play_in_firefox.py SKIPPED: no pulseaudio here (install-deps.sh leaves it out beside PipeWire's pipewire-audio, which conflicts with it); its rows listen to a PulseAudio server of their own"; \
	fi
	/usr/bin/python3 tests/web/same_pictures.py $(WEB_BUILD)/site $(BUILD)/rozeva-capture
	/usr/bin/python3 tests/web/firefox_pictures.py $(WEB_BUILD)/site $(BUILD)/rozeva-capture

# The suite as CI runs it: in a fresh Debian 12 root, then a fresh Debian 13
# one, each followed by its package installed alone in another fresh root.
CLEAN_ROOT_SUITES ?= bookworm trixie
test-clean-root:
	set -e; for suite in $(CLEAN_ROOT_SUITES); do bash scripts/test-in-clean-root.sh $$suite; done

# Under /usr/local unless PREFIX says otherwise (`sudo make install`). The
# list of installed files is kept apart from CMake's install_manifest.txt,
# which the package build and the tests overwrite with their own installs.
PREFIX ?= /usr/local
INSTALLED := $(BUILD)/installed-files.txt
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	cp $(BUILD)/install_manifest.txt $(INSTALLED)

# Removes exactly what the last `make install` put in place.
uninstall:
	@test -f $(INSTALLED) || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -fv < $(INSTALLED)
	xargs -d '\n' -n 1 dirname < $(INSTALLED) | grep '/rozeva$$' | sort -u | xargs -r rmdir
	rm $(INSTALLED)

# build/rozeva_VERSION_amd64.deb
package: build
	cmake --build $(BUILD) --target package

# The browser build's libraries (libopenmpt, FreeType, the GLU tessellator),
# built with Debian's emscripten from Debian's source packages; cached.
web-deps:
	JOBS=2 bash scripts/build-web-deps.sh $(WEB_BUILD)

# The demo for a web browser: a static site in build-web/site/, index.html at
# its root, to copy to any web host as it is. Debian's emscripten finds its
# node modules only through NODE_PATH; its frozen cache needs EM_CACHE unset.
WEB_ENV := env -u EM_CACHE NODE_PATH=/usr/share/nodejs
web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=Release \
	  -DROZEVA_WEB_DEPS=$(CURDIR)/$(WEB_BUILD)/deps/prefix -DROZEVA_SITE_DIR=$(CURDIR)/$(WEB_BUILD)/site
	$(WEB_ENV) cmake --build $(WEB_BUILD)/cmake -j $(JOBS)
	@echo "the site: $(WEB_BUILD)/site/ (make serve-web to play it here)"

# Serves the site on this machine only.
WEB_PORT ?= 8000
serve-web: web
	@echo "Ro Zeva in a web browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)/cmake $(WEB_BUILD)/site
