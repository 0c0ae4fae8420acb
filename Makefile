# Quick start:  make run   (build, then run an example request file)
#               make test  (build and run every test, also under sanitizers)
#               make bench (build and run the benchmarks)

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE    ?= examples/proc5-high.inp
FUZZ_SECONDS ?= 300
FUZZ_WORKERS ?= 2

.PHONY: all program-deps deps fuzz-deps build program run test test-release test-sanitize bench fuzz clean

all: build

# Installs what the build needs when it is missing (Debian): the compiler
# and cmake for the program, GoogleTest and Google Benchmark for the tests.
APT_INSTALL = apt-get update && DEBIAN_FRONTEND=noninteractive apt-get \
              -o DPkg::Lock::Timeout=600 install -y

program-deps:
	@missing=""; \
	command -v cmake >/dev/null 2>&1 || missing="$$missing cmake"; \
	command -v g++ >/dev/null 2>&1   || missing="$$missing g++"; \
	command -v make >/dev/null 2>&1  || missing="$$missing make"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

deps: program-deps
	@missing=""; \
	[ -f /usr/include/gtest/gtest.h ] || missing="$$missing libgtest-dev"; \
	[ -f /usr/include/benchmark/benchmark.h ] || missing="$$missing libbenchmark-dev"; \
	if [ -n "$$missing" ]; then echo "installing:$$missing"; $(APT_INSTALL) $$missing; fi

$(BUILD)/release/Makefile: | deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/release/Makefile
	cmake --build $(BUILD)/release -j $(JOBS)

# The program alone, without the tests (they are `make test`'s job).
PROGRAM = $(BUILD)/program/src/driver/multi

program: program-deps
	cmake -S . -B $(BUILD)/program -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF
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

test-release: build
	cd $(BUILD)/release && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && ctest --output-on-failure -j $(JOBS)

test: test-release test-sanitize test-web

bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS)
	for b in $(BUILD)/bench/bench/bench_*; do $$b; done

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

include web/web.mk

clean:
	rm -rf $(BUILD)
