# make run, make test, make test-sanitize, make test-clang, make fuzz, make harness, make soak,
# make bench, make install. Each first installs what is missing. make install puts the program,
# its assets and the examples under PREFIX (staged below DESTDIR when set, for packaging), the
# program stripped of its debug information unless STRIP=0 (a package that splits it off).
BUILD      ?= build
ASAN_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 2
WERROR     ?= 0
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=
STRIP      ?= 1
CMAKE_WERROR := $(if $(filter 1,$(WERROR)),ON,OFF)

SOAK_ROUNDS  ?= 1000
SOAK_MINUTES ?= 30
SOAK_SEED    ?=
SOAK_ARGS    := $(if $(SOAK_SEED),--seed $(SOAK_SEED))

.PHONY: deps deps-test deps-clang deps-bench build run install test test-sanitize test-clang fuzz harness soak bench bench-run clean

# What each target needs, in the groups scripts/install-deps knows: `make run` installs neither
# the tests' tools nor the benchmarks' peers.
deps:
	@scripts/install-deps run
deps-test:
	@scripts/install-deps run test
deps-clang:
	@scripts/install-deps run test clang
deps-bench:
	@scripts/install-deps run test bench

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARDRIFT_WERROR=$(CMAKE_WERROR)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/app/stardrift

# The build keeps debug information (RelWithDebInfo, some 60 MB of it): an installed program
# needs none, a packager who splits it into a debug package sets STRIP=0.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"$(if $(filter 0,$(STRIP)),, --strip)

test: deps-test
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) -LE long

# The long real run of tests/harness (5 minutes); `make test` runs its bounded kill -9 loops.
harness: deps-test
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -L long

# The harness at length, never in CI: SOAK_ROUNDS rounds of each kill -9 loop, then SOAK_MINUTES
# of the real run; SOAK_SEED replays the choices of a run that printed it.
soak: deps-test
	@$(MAKE) --no-print-directory build
	python3 tests/harness/kill9.py $(BUILD)/app/stardrift --loop settings --rounds $(SOAK_ROUNDS) $(SOAK_ARGS)
	python3 tests/harness/kill9.py $(BUILD)/app/stardrift --loop headless --rounds $(SOAK_ROUNDS) $(SOAK_ARGS)
	python3 tests/harness/kill9.py $(BUILD)/app/stardrift --loop window --rounds $(SOAK_ROUNDS) $(SOAK_ARGS)
	python3 tests/harness/long_run.py $(BUILD)/app/stardrift --minutes $(SOAK_MINUTES) $(SOAK_ARGS)

# intercept_tls_get_addr=0: this toolchain's leak checker keeps the dynamic TLS ranges it saw
# through __tls_get_addr, and with glibc 2.36 one of them (of a library the GL driver loads) can read as
# garbage at exit, so the checker's own tracer crashes, depending only on the binary's layout.
# Static TLS and the threads' stacks are still scanned.
test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSTARDRIFT_SANITIZE=ON -DSTARDRIFT_WERROR=$(CMAKE_WERROR)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) -LE harness

# Every target and test again with clang (Debian's clang 14 on libstdc++), which the fuzzers and
# the web build use; the long real run is `make harness`'s, once per CI is enough.
test-clang: deps-clang
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARDRIFT_WERROR=$(CMAKE_WERROR)
	cmake --build $(CLANG_BUILD) -j$(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j$(JOBS) -LE long

# The readers' libFuzzer targets (fuzz/), each for FUZZ_SECONDS, FUZZ_JOBS at a time; fails on a
# finding. Their own build: every library gets the fuzzer's instrumentation and the sanitizers.
fuzz: deps-clang
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTARDRIFT_FUZZ=ON -DSTARDRIFT_WERROR=$(CMAKE_WERROR)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: deps-bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSTARDRIFT_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	$(MAKE) -C . bench-run BENCH_BUILD=$(BENCH_BUILD)

bench-run:
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== bench/gl_compare.sh"; bench/gl_compare.sh $(BENCH_BUILD)
	@echo "== bench/window_compare.sh"; bench/window_compare.sh $(BENCH_BUILD)
	@echo "== bench/wallpaper_compare.sh"; bench/wallpaper_compare.sh $(BENCH_BUILD)
	@echo "== bench/wallpaper_wayland.sh"; bench/wallpaper_wayland.sh $(BENCH_BUILD)
	@echo "== bench/video_compare.sh"; bench/video_compare.sh $(BENCH_BUILD)
	@echo "== bench/live_settings_latency.py"; bench/live_settings_latency.py $(BENCH_BUILD)
	@echo "== bench/sigterm_latency.py"; bench/sigterm_latency.py $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
