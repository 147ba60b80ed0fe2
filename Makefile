# Thin wrapper over CMake and CTest.
#   make run              build and start Lumarix
#   make test             build and run every test (GL tests under Xvfb): make build, then
#                         make test-headless (tests without a display, most in their program's shards)
#                         and make test-display (GL tests, one process each), the second also when the
#                         first failed; it ends by naming every test that failed in either
#   make test SANITIZE=1  the same with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   make bench            build the benchmarks and what they link, nothing else (build-bench/)
#   make bench-smoke      run every benchmark program of the built build-bench/ once, each case for the
#                         shortest time, so that a benchmark that crashes or fails is seen (not a measurement)
#   make corpus           build every printable character of the DejaVu faces in every finish, and survey
#                         the frequent CJK characters and the KS X 1001 Hangul in every face of the CJK
#                         fonts (Release, build-corpus/; installs those fonts), and print the failed
#                         letters per finish, size and face
#   make tsan             the tests of threaded code (slicing job runner, task pool and background task,
#                         parallel letter build, the editor's background work running a real import and
#                         Make 3D and ending while they run) under ThreadSanitizer (build-tsan/): make
#                         tsan-build, then make tsan-test

SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR := build-asan
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DLUMARIX_SANITIZE=ON
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
            LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
BUILD_DIR := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
TEST_ENV :=
endif

.PHONY: deps configure build run test test-headless test-display bench bench-smoke corpus tsan tsan-build tsan-test clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/lumarix

# Both parts run, whatever the first one gave; then the failures of both are named together.
test: build
	@status=0; \
	$(MAKE) --no-print-directory test-headless || status=1; \
	$(MAKE) --no-print-directory test-display || status=1; \
	if [ $$status -ne 0 ]; then \
		echo "Failed tests:"; \
		cat $(FAILED_LIST)-headless.txt $(FAILED_LIST)-display.txt 2>/dev/null; \
	fi; \
	exit $$status

# Runs the test command $(2) in the build folder and writes the names of the tests that failed to
# $(FAILED_LIST)-$(1).txt, one a line after the part's name (empty when none did); the status is ctest's.
FAILED_LIST = $(BUILD_DIR)/Testing/failed
define run_ctest
	@rm -f $(BUILD_DIR)/Testing/Temporary/LastTestsFailed.log; \
	cd $(BUILD_DIR) || exit 1; \
	$(TEST_ENV) $(2); status=$$?; \
	mkdir -p Testing; \
	if [ -s Testing/Temporary/LastTestsFailed.log ]; then \
		sed 's/^[0-9]*:/$(1): /' Testing/Temporary/LastTestsFailed.log > Testing/failed-$(1).txt; \
	elif [ $$status -ne 0 ]; then \
		echo "$(1): ctest ended with status $$status" > Testing/failed-$(1).txt; \
	else \
		: > Testing/failed-$(1).txt; \
	fi; \
	exit $$status
endef

# The tests of a program that needs no process per test run in a few shards of that program (label
# "shards"); its tests one by one (label "sharded") are for running alone by name. Run on a built tree.
test-headless:
	$(call run_ctest,headless,ctest -LE '^(gl|sharded)$$' --output-on-failure -j $(JOBS))

# One Xvfb for all GL tests, side by side. It must not reset when its last client leaves: a test
# connecting during the reset is refused ("could not connect to display").
test-display:
	$(call run_ctest,display,xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest -L '^gl$$' --output-on-failure -j $(JOBS))

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMARIX_BUILD_TESTS=OFF -DLUMARIX_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target lumarix_benchmarks

bench-smoke:
	bash scripts/bench-smoke.sh build-bench $(JOBS)

corpus:
	bash scripts/install-deps.sh
	cmake -S . -B build-corpus -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-corpus -j $(JOBS) --target letter_corpus_tests
	cd build-corpus && ctest -L corpus --verbose

tsan: tsan-build
	$(MAKE) tsan-test

tsan-build: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMARIX_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target slice_job_runner_tests base_tests letter_builder_tests \
		editor_files_tests

tsan-test:
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest -R '^SliceJob|^TaskPool|ThreadCount|^BackgroundTaskTest\.|^BackgroundCommandWorkTest\.|^ExtrudeExportTest\.|^FileCommandsTest\.AnImportStillReadingIsCalledOffWhenTheWorkEnds$$|^BuildRefusalTest\.ClosingTheWindowDuring|^LetterBuilder\.ABuildThatRunsOutOfMeshWorkOrIsCalledOffGivesNoLetter$$' \
		--output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan build-bench build-corpus build-tsan
