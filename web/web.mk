# The calculator in the browser (included by the Makefile).
#   make web        builds the static site into $(BUILD)/web
#   make serve-web  serves it on 127.0.0.1 (WEB_PORT, default 8000)
#   make test-web   drives it in headless Chromium (part of make test)

WEB_OUT  = $(BUILD)/web
WEB_NPM  = $(BUILD)/web-npm
WEB_PORT ?= 8000
WEB_FILES = web/index.html web/style.css $(wildcard web/src/*.js)
UPLOT    = $(WEB_NPM)/node_modules/uplot/dist

.PHONY: web web-deps serve-web test-web test-web-deps

# emscripten (with Debian's node), npm for the charting library.
web-deps: program-deps
	@missing=""; \
	command -v em++ >/dev/null 2>&1 || missing="$$missing emscripten"; \
	command -v npm >/dev/null 2>&1  || missing="$$missing npm"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

web: web-deps
	$(MAKE) -f web/wasm.mk BUILD=$(BUILD) OUT=$(WEB_OUT) SOURCES_LIST=src/library-sources.txt -j $(JOBS)
	@mkdir -p $(WEB_NPM) $(WEB_OUT)/src $(WEB_OUT)/vendor
	cp web/package.json web/package-lock.json web/.npmrc $(WEB_NPM)/
	cd $(WEB_NPM) && npm ci --no-audit --no-fund --loglevel=error
	cp $(UPLOT)/uPlot.esm.js $(UPLOT)/uPlot.min.css $(WEB_NPM)/node_modules/uplot/LICENSE $(WEB_OUT)/vendor/
	cp web/index.html web/style.css $(WEB_OUT)/
	cp web/src/*.js $(WEB_OUT)/src/
	@echo "built: $(WEB_OUT)/index.html"

serve-web: web
	@echo "serving $(WEB_OUT) at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C ends)"
	/usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_OUT)

test-web-deps:
	@missing=""; \
	command -v chromium >/dev/null 2>&1    || missing="$$missing chromium"; \
	command -v chromedriver >/dev/null 2>&1 || missing="$$missing chromium-driver"; \
	/usr/bin/python3 -c "import selenium" 2>/dev/null || missing="$$missing python3-selenium"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

# The command-line tool, where the build has it, gives the expected tables.
test-web: web test-web-deps
	/usr/bin/python3 web/tests/test_web.py --site $(WEB_OUT) --screenshots $(BUILD)/web-screenshots \
	  --rhosq $(BUILD)/release/cli/rhosq
