# Quick start:  make run   (build, then run an example request file)
#               make rhosq (build the command-line tool and ask it one question)
#               make test  (build and run every test, also under sanitizers)
#               make bench (build and run the benchmarks)
#               make docs  (build the documentation into build/docs/html)

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE    ?= examples/proc5-high.inp
FUZZ_SECONDS ?= 300
FUZZ_WORKERS ?= 2
comma := ,

.PHONY: all program-deps cli-deps deps python-deps fuzz-deps build program run rhosq test test-release \
        test-sanitize test-thread test-identity test-python bench bench-exact fuzz clean accuracy-table \
        test-hostile

all: build

# Installs what the build needs when it is missing (Debian): the compiler
# and cmake for the program, GoogleTest and Google Benchmark for the tests,
# strace for the tests that watch or fail the program's system calls.
APT_INSTALL = apt-get update && DEBIAN_FRONTEND=noninteractive apt-get \
              -o DPkg::Lock::Timeout=600 install -y

program-deps:
	@missing=""; \
	command -v cmake >/dev/null 2>&1 || missing="$$missing cmake"; \
	command -v g++ >/dev/null 2>&1   || missing="$$missing g++"; \
	command -v make >/dev/null 2>&1  || missing="$$missing make"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

# The command-line tool's option parser, JSON writer and man-page maker.
cli-deps: program-deps
	@missing=""; \
	[ -f /usr/include/CLI/CLI.hpp ] || missing="$$missing libcli11-dev"; \
	[ -f /usr/include/nlohmann/json.hpp ] || missing="$$missing nlohmann-json3-dev"; \
	command -v help2man >/dev/null 2>&1 || missing="$$missing help2man"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

deps: program-deps cli-deps
	@missing=""; \
	[ -f /usr/include/gtest/gtest.h ] || missing="$$missing libgtest-dev"; \
	[ -f /usr/include/benchmark/benchmark.h ] || missing="$$missing libbenchmark-dev"; \
	command -v strace >/dev/null 2>&1 || missing="$$missing strace"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

$(BUILD)/release/Makefile: | deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/release/Makefile
	cmake --build $(BUILD)/release -j $(JOBS)

# The program alone, without the tests (they are `make test`'s job).
PROGRAM = $(BUILD)/program/multi/multi

program: program-deps
	cmake -S . -B $(BUILD)/program -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_CLI=OFF
	cmake --build $(BUILD)/program -j $(JOBS) --target multi
	@echo "built: $(PROGRAM)"

run: program
	@scratch=$$(mktemp -d); \
	cp $(EXAMPLE) $$scratch/QZ.INP; \
	echo "== request file QZ.INP ($(EXAMPLE))"; cat $$scratch/QZ.INP; \
	echo "== console"; \
	( cd $$scratch && $(CURDIR)/$(PROGRAM) ); status=$$?; \
	echo "== exit status $$status"; \
	echo "== result file QZ.OUT"; cat $$scratch/QZ.OUT 2>/dev/null; \
	rm -rf $$scratch; \
	echo "== the program is $(PROGRAM); run it in a directory holding your own QZ.INP"

# The command-line tool alone, asked for the 95% interval from RSQUARE = 0.25
# with 100 cases and 4 predictors.
RHOSQ = $(BUILD)/cli/cli/rhosq
RHOSQ_ARGS ?= interval --n 100 --predictors 4 --rsq 0.25

rhosq: cli-deps
	cmake -S . -B $(BUILD)/cli -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF
	cmake --build $(BUILD)/cli -j $(JOBS) --target rhosq_cli rhosq_man
	@echo "== $(RHOSQ) $(RHOSQ_ARGS)"
	@$(RHOSQ) $(RHOSQ_ARGS)
	@echo "== the tool is $(RHOSQ), its manual $(BUILD)/cli/cli/rhosq.1; try $(RHOSQ) --help"

test-release: build
	cd $(BUILD)/release && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && ctest --output-on-failure -j $(JOBS)

# The levered build against the plain one (QZ_PLAIN=ON): the same bytes from
# the batch program on IDENTITY_FILES generated request files, the same bits
# from the series routines on direct calls.
IDENTITY_FILES ?= 3000
test-identity: build
	cmake -S . -B $(BUILD)/plain -DCMAKE_BUILD_TYPE=Release -DQZ_PLAIN=ON
	cmake --build $(BUILD)/plain -j $(JOBS) --target multi series_values
	rm -rf $(BUILD)/identity
	/usr/bin/python3 tests/identity/gen_requests.py $(BUILD)/identity $(IDENTITY_FILES)
	/usr/bin/python3 tests/identity/compare_builds.py $(BUILD)/plain $(BUILD)/release $(BUILD)/identity $(JOBS)

# The Python package, installed offline by Debian's pip into a scratch
# directory and tested there against the library's own answers (and built
# as a wheel, installed into a fresh virtual environment); then once more
# built with AddressSanitizer and UBSan, their run-times preloaded.
PYTHON      = /usr/bin/python3
PYTHON_SITE = $(abspath $(BUILD))/python-site
PYTHON_DEBS = python3-dev python3-pip python3-setuptools python3-pybind11 python3-numpy \
              python3-pytest python3-matplotlib python3-mpmath python3-scipy python3-venv
# $(call pip_install,DIR,ENVIRONMENT) builds in a temporary directory (never
# in python/), against the system's NumPy.
pip_install = $(2) $(PYTHON) -m pip install --no-build-isolation --no-index --no-deps \
              --root-user-action=ignore --target $(1) ./python
PYTEST      = PYTHONDONTWRITEBYTECODE=1 \
              RHOSQ_LIBRARY_VALUES=$(abspath $(BUILD))/release/tests/python/library_values \
              $(PYTHON) -m pytest -q -p no:cacheprovider $(CURDIR)/python/tests
SANITIZE    = -fsanitize=address,undefined

python-deps:
	@missing=""; \
	for p in $(PYTHON_DEBS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

test-python: build python-deps
	rm -rf $(PYTHON_SITE) $(PYTHON_SITE)-sanitize
	$(call pip_install,$(PYTHON_SITE))
	cd $(PYTHON_SITE) && PYTHONPATH=$(PYTHON_SITE) $(PYTEST)
	$(call pip_install,$(PYTHON_SITE)-sanitize,\
	  CFLAGS="$(SANITIZE) -fno-sanitize-recover=all -fno-omit-frame-pointer" LDFLAGS="$(SANITIZE)")
	cd $(PYTHON_SITE)-sanitize && PYTHONPATH=$(PYTHON_SITE)-sanitize ASAN_OPTIONS=detect_leaks=0 \
	  LD_PRELOAD="$$(g++ -print-file-name=libasan.so) $$(g++ -print-file-name=libubsan.so)" $(PYTEST) \
	  --ignore=$(CURDIR)/python/tests/test_packaging.py

# The batch's worker threads under ThreadSanitizer: the tests of the
# parallel batch, in process and through the program (a race report on the
# program's standard error or its exit status fails the comparison).
test-thread: deps
	cmake -S . -B $(BUILD)/thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE_THREAD=ON
	cmake --build $(BUILD)/thread -j $(JOBS) --target multi multi_tests e2e_tests probfn_tests
	TSAN_OPTIONS=halt_on_error=1 $(BUILD)/thread/tests/probfn/probfn_tests --gtest_filter='Log10Table.*'
	TSAN_OPTIONS=halt_on_error=1 $(BUILD)/thread/tests/multi/multi_tests \
	  --gtest_filter='ParallelBatch.*:Request.*'
	TSAN_OPTIONS=halt_on_error=1 $(BUILD)/thread/tests/e2e/e2e_tests --gtest_filter='Parallel.*'

# The hostile host of the C interface (tests/api/hostile_host.cpp) for 30 s
# with the default options: no answer outside the contract, every call ends.
test-hostile: build
	$(BUILD)/release/tests/api/hostile_host 30

# The page of measured accuracy, doc/accuracy.md, written by the accuracy
# tests of the exact layer against the 50-digit tables of tests/data (the
# same tests check that the committed page is current).
accuracy-table: build
	RHOSQ_ACCURACY_TABLE=$(CURDIR)/doc/accuracy.md $(BUILD)/release/tests/exact/exact_tests \
	  --gtest_filter='AccuracyTable.*'

test: test-release test-sanitize test-thread test-identity test-python test-r test-web test-package \
      test-hostile test-docs

# Then the series benchmarks of the plain build, the levered one and one
# build per lever, run in turn side by side (ratios to the plain build), and
# the same builds of the batch program on the heavy batches.
BENCH_LEVERS = HOIST SKIP REUSE PAIR PARALLEL
BENCH_VARIANTS = plain:-DQZ_PLAIN=ON $(foreach l,$(BENCH_LEVERS),$(l):$(subst $() ,$(comma),$(foreach o,$(filter-out $(l),$(BENCH_LEVERS)),-DQZ_LEVER_$(o)=OFF)))
bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS)
	for b in $(BUILD)/bench/bench/bench_*; do $$b; done
	for v in $(BENCH_VARIANTS); do \
	  cmake -S . -B $(BUILD)/bench-$${v%%:*} -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF \
	    $$(echo $${v#*:} | tr , ' ') && \
	  cmake --build $(BUILD)/bench-$${v%%:*} -j $(JOBS) --target bench_rsq multi || exit 1; \
	done
	/usr/bin/python3 bench/side_by_side.py 'Heavy20|LEE70' 3 plain=$(BUILD)/bench-plain/bench/bench_rsq \
	  levered=$(BUILD)/bench/bench/bench_rsq $(foreach l,$(filter-out PARALLEL,$(BENCH_LEVERS)),$(l)=$(BUILD)/bench-$(l)/bench/bench_rsq)
	bench/cli_grid.sh $(BUILD)/bench/cli/rhosq
	@command -v hyperfine >/dev/null 2>&1 || $(APT_INSTALL) hyperfine
	bench/parallel.sh $(BUILD)/bench/multi/multi
	bench/busy.sh $(BUILD)/bench/multi/multi
	bench/levers.sh $(BUILD)
	$(MAKE) --no-print-directory bench-exact

# The exact method against base R's windowed sum and the batch series, one
# cdf and five questions each (bench/exact_vs_r.py), and a million values
# from the Python package on one thread against SciPy's noncentral F.
R_SCRIPT_DEBS = r-base-core
BENCH_PYTHON_SITE = $(abspath $(BUILD))/bench-python-site
bench-exact: deps python-deps
	@command -v Rscript >/dev/null 2>&1 || $(APT_INSTALL) $(R_SCRIPT_DEBS)
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS) --target exact_bench
	$(PYTHON) bench/exact_vs_r.py $(BUILD)/bench/bench/exact_bench
	rm -rf $(BENCH_PYTHON_SITE)
	$(call pip_install,$(BENCH_PYTHON_SITE),RHOSQ_BUILD_JOBS=$(JOBS))
	cd $(BENCH_PYTHON_SITE) && PYTHONPATH=$(BENCH_PYTHON_SITE) $(PYTHON) $(CURDIR)/bench/python_vs_scipy.py

# The fuzz target needs clang with its libFuzzer and sanitizer run-times.
fuzz-deps:
	@missing=""; \
	command -v clang++ >/dev/null 2>&1 || missing="$$missing clang"; \
	ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
	  || missing="$$missing libclang-rt-dev"; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(APT_INSTALL) $$missing; \
	fi

# Whole runs on arbitrary request files for FUZZ_SECONDS seconds in
# FUZZ_WORKERS processes, under AddressSanitizer and UndefinedBehaviorSanitizer.
# New inputs collect in $(BUILD)/fuzz/corpus; a crash, a sanitizer report or a
# failed check stops the pass with an error and is saved as $(BUILD)/fuzz/crash-*.
fuzz: deps fuzz-deps
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQZ_FUZZ=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target multi_fuzz
	mkdir -p $(BUILD)/fuzz/corpus
	$(abspath $(BUILD))/fuzz/fuzz/multi_fuzz -fork=$(FUZZ_WORKERS) -ignore_timeouts=1 -timeout=60 \
	  -max_total_time=$(FUZZ_SECONDS) -max_len=256 -print_final_stats=1 \
	  -artifact_prefix=$(abspath $(BUILD))/fuzz/ $(abspath $(BUILD))/fuzz/corpus $(CURDIR)/fuzz/corpus
	@slow=$$(ls $(BUILD)/fuzz/timeout-* 2>/dev/null | wc -l); \
	echo "fuzz: no crash; $$slow input(s) ran longer than 60 s (kept as $(BUILD)/fuzz/timeout-*)"

# Every function of the C interface on hostile arguments (fuzz/api_fuzz.cpp),
# before the whole runs: for FUZZ_API_SECONDS seconds, or, with
# FUZZ_API_RUNS set, for that many executions (10000000 for a long pass).
# Calls longer than 10 s are kept as $(BUILD)/fuzz/api-timeout-*.
FUZZ_API_SECONDS ?= $(FUZZ_SECONDS)
FUZZ_API_RUNS ?=
FUZZ_API_STOP = $(if $(FUZZ_API_RUNS),-runs=$(FUZZ_API_RUNS),-max_total_time=$(FUZZ_API_SECONDS))

.PHONY: fuzz-api
fuzz: fuzz-api
fuzz-api: deps fuzz-deps
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQZ_FUZZ=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target api_fuzz
	mkdir -p $(BUILD)/fuzz/api-corpus
	$(abspath $(BUILD))/fuzz/fuzz/api_fuzz -fork=$(FUZZ_WORKERS) -ignore_timeouts=1 -timeout=10 \
	  $(FUZZ_API_STOP) -max_len=128 -print_final_stats=1 \
	  -artifact_prefix=$(abspath $(BUILD))/fuzz/api- $(abspath $(BUILD))/fuzz/api-corpus
	@slow=$$(ls $(BUILD)/fuzz/api-timeout-* 2>/dev/null | wc -l); \
	echo "fuzz-api: no broken contract; $$slow input(s) ran longer than 10 s (kept as $(BUILD)/fuzz/api-timeout-*)"

# The command-line tool's parsers (its arguments and grids, its batch reader),
# each in FUZZ_WORKERS processes under the same sanitizers, for a quarter of
# FUZZ_SECONDS (the pass is shared with the other targets) or, with FUZZ_RUNS
# set, for that many executions (FUZZ_RUNS=10000000). Seeds in
# fuzz/corpus-TARGET; new inputs in $(BUILD)/fuzz/corpus-TARGET, a finding as
# $(BUILD)/fuzz/TARGET-crash-*.
FUZZ_CLI_TARGETS = cli_args_fuzz cli_batch_fuzz
FUZZ_CLI_SECONDS = $(shell echo $$(( $(FUZZ_SECONDS) / 4 )))
FUZZ_RUNS ?=
.PHONY: fuzz-cli
fuzz: fuzz-cli
fuzz-cli: deps fuzz-deps
	cmake -S . -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQZ_FUZZ=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target $(FUZZ_CLI_TARGETS)
	for t in $(FUZZ_CLI_TARGETS); do \
	  mkdir -p $(BUILD)/fuzz/corpus-$$t && \
	  $(abspath $(BUILD))/fuzz/fuzz/$$t -fork=$(FUZZ_WORKERS) -timeout=10 -max_len=4096 \
	    $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_CLI_SECONDS)) -print_final_stats=1 \
	    -artifact_prefix=$(abspath $(BUILD))/fuzz/$$t- $(abspath $(BUILD))/fuzz/corpus-$$t \
	    $(CURDIR)/fuzz/corpus-$$t || exit 1; \
	done

# Installs the programs, the library, the manual pages, the README and the
# examples under PREFIX (bin, lib, include, share/man, share/doc/rhosq).
PREFIX ?= /usr/local

.PHONY: install-build install
install-build: program-deps $(if $(wildcard cli/CMakeLists.txt),cli-deps)
	cmake -S . -B $(BUILD)/install -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF
	cmake --build $(BUILD)/install -j $(JOBS)

install: install-build
	cmake --install $(BUILD)/install --prefix $(PREFIX)

include packaging/packaging.mk
include web/web.mk

clean:
	rm -rf $(BUILD)

# The R package (r/): the library's sources copied in by r/configure, a source
# package built from it and checked with its testthat tests (no ERROR,
# WARNING or NOTE allowed), an install into a library directory from the
# repository's root, and three comparisons: the sources copied against the
# list src/library-sources.txt (which the CMake build checks), the stored
# table of the library's values against what the library writes now, and the
# functions and help pages made from the library's description of its
# questions (r/R/questions.R, r/man) against what r/tools/generate.py makes
# of the built tool's description now (`make r-generate` writes them).  The
# check looks up dependencies in an empty local repository rather than on the
# network.
R_BUILD = $(abspath $(BUILD))/r
R_VALUES = r/tests/testthat/data/library_values
R_TESTS = testthat::test_dir("testthat", package = "rhosq", load_package = "installed", \
          reporter = "summary", stop_on_failure = TRUE)

R_RHOSQ = $(BUILD)/release/cli/rhosq
# The compiled library with R's debugging information (-g) is above the
# check's usual 5 Mb (6.4 Mb; without it 0.5 Mb).
R_SIZE_MB = 10

.PHONY: r-deps r-sources r-generate test-r

r-deps:
	@missing=""; \
	command -v R >/dev/null 2>&1 || missing="$$missing r-base-dev"; \
	[ -d /usr/lib/R/site-library/Rcpp ] || missing="$$missing r-cran-rcpp"; \
	[ -d /usr/lib/R/site-library/testthat ] || missing="$$missing r-cran-testthat"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

r-sources: r-deps
	cd r && ./configure

r-generate: build
	$(PYTHON) r/tools/generate.py --rhosq $(R_RHOSQ)

test-r: build r-sources
	$(PYTHON) r/tools/generate.py --rhosq $(R_RHOSQ) --check
	rm -rf $(R_BUILD) && mkdir -p $(R_BUILD)/lib $(R_BUILD)/repo/src/contrib
	LC_ALL=C sort -u src/library-sources.txt | sed '/^$$/d' > $(R_BUILD)/sources-list
	cd r/src/lib && find . -name '*.cpp' | sed 's|^\./|src/|' | LC_ALL=C sort > $(R_BUILD)/sources-r
	cmp $(R_BUILD)/sources-list $(R_BUILD)/sources-r || \
	  { echo "r/configure copied other sources than src/library-sources.txt"; exit 1; }
	$(CXX) -std=c++20 -ffp-contract=off -Iinclude -o $(R_BUILD)/library_values \
	  $(R_VALUES).cpp $(BUILD)/release/src/api/librhosq.a
	$(R_BUILD)/library_values | cmp - $(R_VALUES).csv || \
	  { echo "$(R_VALUES).csv differs from the library's values: regenerate it"; exit 1; }
	: > $(R_BUILD)/repo/src/contrib/PACKAGES
	echo "options(repos = c(CRAN = 'file://$(R_BUILD)/repo'))" > $(R_BUILD)/profile.R
	cd $(R_BUILD) && R CMD build $(CURDIR)/r
	cd $(R_BUILD) && R_PROFILE_USER=$(R_BUILD)/profile.R MAKEFLAGS=-j$(JOBS) \
	  _R_CHECK_PKG_SIZES_THRESHOLD_=$(R_SIZE_MB) R CMD check --no-manual rhosq_*.tar.gz
	@if ! grep -qx "Status: OK" $(R_BUILD)/rhosq.Rcheck/00check.log; then \
	  grep -E "^\* .*(NOTE|WARNING|ERROR)$$" $(R_BUILD)/rhosq.Rcheck/00check.log; \
	  echo "R CMD check: see $(R_BUILD)/rhosq.Rcheck/00check.log"; exit 1; fi
	MAKEFLAGS=-j$(JOBS) R CMD INSTALL -l $(R_BUILD)/lib ./r
	cd r/tests && R_LIBS=$(R_BUILD)/lib Rscript -e '$(R_TESTS)'

# The documentation (doc/: Sphinx, pages in Markdown through MyST) built into
# build/docs/html: the Python reference from the docstrings of the package,
# built into DOCS_PYTHON_SITE as test-python builds it, the R reference from
# r/man by R's Rdconv, the gallery drawn by rhosq.plot.  No warning is
# allowed.  test-docs then runs the pages' Python examples as doctests and
# their rhosq commands (and the README's) with the built tool, comparing what
# they print.
DOCS_DEBS = python3-sphinx python3-myst-parser python3-sphinx-rtd-theme python3-dev python3-pip \
            python3-setuptools python3-pybind11 python3-numpy python3-matplotlib
DOCS_PYTHON_SITE = $(abspath $(BUILD))/docs/python-site
DOCS_PYTHON_SOURCES = $(shell find python/rhosq python/ext src include -type f) python/setup.py VERSION
SPHINX = RHOSQ_TOOL=$(abspath $(DOCS_RHOSQ_DIR))/rhosq PYTHONPATH=$(DOCS_PYTHON_SITE) \
         PYTHONDONTWRITEBYTECODE=1 $(PYTHON) -m sphinx -W --keep-going \
         -q -d $(BUILD)/docs/doctrees
DOCS_RHOSQ_DIR = $(BUILD)/release/cli

.PHONY: docs-deps docs test-docs

docs-deps: program-deps
	@missing=""; \
	for p in $(DOCS_DEBS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	command -v R >/dev/null 2>&1 || missing="$$missing r-base-core"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

$(DOCS_PYTHON_SITE)/rhosq/__init__.py: $(DOCS_PYTHON_SOURCES) | docs-deps
	rm -rf $(DOCS_PYTHON_SITE)
	$(call pip_install,$(DOCS_PYTHON_SITE),RHOSQ_BUILD_JOBS=$(JOBS))
	touch $@

docs: docs-deps build $(DOCS_PYTHON_SITE)/rhosq/__init__.py
	$(SPHINX) -E -b html doc $(BUILD)/docs/html
	@echo "== the documentation is $(BUILD)/docs/html/index.html"

test-docs: docs build
	$(SPHINX) -b doctest doc $(BUILD)/docs/doctest
	$(PYTHON) doc/_ext/check_commands.py $(DOCS_RHOSQ_DIR) README.md $(shell find doc -name '*.md')
