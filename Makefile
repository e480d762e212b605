# The whole set-up on a fresh Debian machine:
#   make demo    install what is missing, build, generate the demo world, run the client against the devserver
#   make test    install what is missing, build the sanitizer test build and the fuzzers, run every test
#   make bench   build and run the benchmarks
BUILD      ?= build
TESTBUILD  ?= $(BUILD)/asan
TSANBUILD  ?= $(BUILD)/tsan
FUZZBUILD  ?= $(BUILD)/fuzz
JOBS       ?= $(shell nproc)
FUZZ_JOBS  ?= 4
CMAKE_GEN  := -G Ninja

.PHONY: all bootstrap build test test-build tsan fuzz demo bench clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEON_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test-build: bootstrap
	cmake -S . -B $(TESTBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DEON_SANITIZE=ON -DEON_BENCH=OFF
	cmake --build $(TESTBUILD) -j $(JOBS)

test: test-build tsan fuzz
	scripts/run-tests $(TESTBUILD) $(JOBS)
	ctest --test-dir $(TSANBUILD) -L tsan --output-on-failure
	ctest --test-dir $(FUZZBUILD) -L fuzz -j $(FUZZ_JOBS) --output-on-failure

# Tests labelled tsan are also built alone with ThreadSanitizer (it cannot share a process with ASan).
tsan: bootstrap
	cmake -S . -B $(TSANBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DEON_TSAN=ON -DEON_BENCH=OFF
	cmake --build $(TSANBUILD) -j $(JOBS) --target tsan_tests

fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DEON_FUZZ=ON -DEON_TESTS=OFF -DEON_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers

demo: build
	scripts/demo $(BUILD)

bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
