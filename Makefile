# Quick start:  make run   (build, then run an example request file)
#               make test  (build and run every test, also under sanitizers)
#               make bench (build and run the benchmarks)

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE    ?= examples/proc5-high.inp

.PHONY: all deps build run test test-release test-sanitize bench clean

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

test: test-release test-sanitize

bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DQZ_BENCH=ON -DQZ_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS)
	for b in $(BUILD)/bench/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD)
