# Quick start:  make run   (build, then run an example request file)
#               make test  (build and run every test, also under sanitizers)
#               make bench (build and run the benchmarks)

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE    ?= examples/proc5-high.inp
FUZZ_SECONDS ?= 300
FUZZ_WORKERS ?= 2
comma := ,

.PHONY: all deps fuzz-deps build run test test-release test-sanitize test-identity bench fuzz clean

all: build

# Installs what the build needs when it is missing (Debian).
deps:
	@missing=""; \
	command -v cmake >/dev/null 2>&1 || missing="$$missing cmake"; \
	command -v g++ >/dev/null 2>&1   || missing="$$missing g++"; \
	command -v make >/dev/null 2>&1  || missing="$$missing make"; \
	[ -f /usr/include/gtest/gtest.h ] || missing="$$missing libgtest-dev"; \
	[ -f /usr/include/benchmark/benchmark.h ] || missing="$$missing libbenchmark-dev"; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

$(BUILD)/release/Makefile: | deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/release/Makefile
	cmake --build $(BUILD)/release -j $(JOBS)

run: build
	@scratch=$$(mktemp -d); \
	cp $(EXAMPLE) $$scratch/QZ.INP; \
	echo "== request file QZ.INP ($(EXAMPLE))"; cat $$scratch/QZ.INP; \
	echo "== console"; \
	( cd $$scratch && $(CURDIR)/$(BUILD)/release/src/driver/multi ); status=$$?; \
	echo "== exit status $$status"; \
	echo "== result file QZ.OUT"; cat $$scratch/QZ.OUT 2>/dev/null; \
	rm -rf $$scratch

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

test: test-release test-sanitize test-identity

# Then the series benchmarks of the plain build, the levered one and one
# build per lever, run in turn side by side (ratios to the plain build).
BENCH_LEVERS = HOIST SKIP REUSE PAIR
BENCH_VARIANTS = plain:-DQZ_PLAIN=ON $(foreach l,$(BENCH_LEVERS),$(l):$(subst $() ,$(comma),$(foreach o,$(filter-out $(l),$(BENCH_LEVERS)),-DQZ_LEVER_$(o)=OFF)))
bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS)
	for b in $(BUILD)/bench/bench/bench_*; do $$b; done
	for v in $(BENCH_VARIANTS); do \
	  cmake -S . -B $(BUILD)/bench-$${v%%:*} -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF \
	    $$(echo $${v#*:} | tr , ' ') && \
	  cmake --build $(BUILD)/bench-$${v%%:*} -j $(JOBS) --target bench_rsq || exit 1; \
	done
	/usr/bin/python3 bench/side_by_side.py 'Heavy20|LEE70' 3 plain=$(BUILD)/bench-plain/bench/bench_rsq \
	  levered=$(BUILD)/bench/bench/bench_rsq $(foreach l,$(BENCH_LEVERS),$(l)=$(BUILD)/bench-$(l)/bench/bench_rsq)

# The fuzz target needs clang with its libFuzzer and sanitizer run-times.
fuzz-deps:
	@missing=""; \
	command -v clang++ >/dev/null 2>&1 || missing="$$missing clang"; \
	ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
	  || missing="$$missing libclang-rt-dev"; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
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

clean:
	rm -rf $(BUILD)
