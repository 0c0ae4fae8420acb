# The Debian package and the Windows build (included by the Makefile).
#
#   make package        build the Debian package in $(BUILD)/install
#   make test-package   build the Debian package, check it with lintian, run
#                       what it holds from a scratch root; install the trees
#                       of one front end each
#   make windows        cross-build multi.exe (and rhosq.exe) and the ZIP
#   make test-windows   run the unit suites and the batch program under wine,
#                       compared byte for byte with the Linux build

VERSION        := $(shell head -n 1 VERSION)
MINGW_TOOLCHAIN = $(CURDIR)/cmake/mingw-w64-x86_64.cmake
WINDOWS_BUILD   = $(BUILD)/windows
WINDOWS_ZIP     = $(WINDOWS_BUILD)/rhosq-$(VERSION)-windows-x86_64.zip
WINDOWS_GTEST   = $(BUILD)/windows-gtest
WINDOWS_TESTS   = $(BUILD)/windows-tests
# The unit suites that make no POSIX calls of their own (runtime_tests without
# its files and console tests).
WINDOWS_SUITES  = runtime_tests probfn_tests rsq_tests search_tests multi_tests api_tests

.PHONY: package-deps package test-package windows-deps windows-headers windows test-windows

package-deps:
	@missing=""; \
	command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$$missing dpkg-dev"; \
	command -v lintian >/dev/null 2>&1        || missing="$$missing lintian"; \
	command -v file >/dev/null 2>&1           || missing="$$missing file"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

package: install-build package-deps
	cd $(BUILD)/install && cpack -G DEB

test-package: build package-deps
	tests/package/test_deb.sh $(BUILD)/release
	tests/package/test_partial_install.sh $(JOBS)

windows-deps: program-deps
	@missing=""; \
	command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing="$$missing g++-mingw-w64-x86-64-posix"; \
	command -v wine >/dev/null 2>&1 || missing="$$missing wine wine64"; \
	command -v zip >/dev/null 2>&1  || missing="$$missing zip"; \
	[ -f /usr/src/googletest/CMakeLists.txt ] || missing="$$missing googletest"; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; $(APT_INSTALL) --no-install-recommends $$missing; \
	fi

# The command-line tool's header-only libraries are Debian's own, shown to
# the cross build in a root of their own: their CMake packages and headers,
# never the rest of /usr/include, whose C library headers are not Windows'.
# Its manual page is made by running the program, here a Windows one, so
# the cross build leaves it out (help2man "not found").
WINDOWS_HEADERS = $(abspath $(BUILD))/windows-headers
ifneq ($(wildcard cli/CMakeLists.txt),)
WINDOWS_CLI_FLAGS = -DCLI11_DIR=$(WINDOWS_HEADERS)/share/cmake/CLI11 \
                    -Dnlohmann_json_DIR=$(WINDOWS_HEADERS)/share/cmake/nlohmann_json \
                    -DHELP2MAN=HELP2MAN-NOTFOUND
endif

windows-headers: windows-deps $(if $(wildcard cli/CMakeLists.txt),cli-deps)
	rm -rf $(WINDOWS_HEADERS)
	mkdir -p $(WINDOWS_HEADERS)/include $(WINDOWS_HEADERS)/share/cmake
	ln -s /usr/include/CLI /usr/include/nlohmann $(WINDOWS_HEADERS)/include/
	cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json $(WINDOWS_HEADERS)/share/cmake/

windows: windows-deps windows-headers
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF $(WINDOWS_CLI_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	packaging/windows_zip.sh $(WINDOWS_BUILD) $(WINDOWS_ZIP)

# GoogleTest for the cross-built suites is built from Debian's sources.
$(WINDOWS_GTEST)/install/lib/cmake/GTest/GTestConfig.cmake: | windows-deps
	cmake -S /usr/src/googletest -B $(WINDOWS_GTEST) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
	cmake --build $(WINDOWS_GTEST) -j $(JOBS)
	cmake --install $(WINDOWS_GTEST) --prefix $(abspath $(WINDOWS_GTEST))/install

test-windows: build windows $(WINDOWS_GTEST)/install/lib/cmake/GTest/GTestConfig.cmake
	cmake -S . -B $(WINDOWS_TESTS) -DCMAKE_TOOLCHAIN_FILE=$(MINGW_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DGTest_DIR=$(abspath $(WINDOWS_GTEST))/install/lib/cmake/GTest \
	  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST $(WINDOWS_CLI_FLAGS)
	cmake --build $(WINDOWS_TESTS) -j $(JOBS) --target $(WINDOWS_SUITES) libc_probe
	tests/windows/test_windows.sh $(BUILD)/release $(WINDOWS_BUILD) $(WINDOWS_TESTS) $(WINDOWS_SUITES)
