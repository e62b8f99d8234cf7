# The two commands of the README, and a few more for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
# Added to every configure, e.g. CMAKE_ARGS=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
CMAKE_ARGS ?=
# Developers and CI build with warnings as errors; a packager's own build does not.
CONFIGURE = cmake -S . -DTOA_WERROR=ON $(CMAKE_ARGS)

.PHONY: deps configure build demo test release deb sanitize bench fuzz format format-check windows \
    test-windows clean

# The demonstration needs the command-line tool alone: no window, tests or benchmarks, nor their
# packages. It shares the build folder with 'make test', which builds the rest.
demo:
	scripts/install-deps.sh demo
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTOA_BUILD_APP=OFF -DTOA_BUILD_TESTS=OFF -DTOA_BUILD_BENCH=OFF
	cmake --build $(BUILD) --target transorbeta -j $(JOBS)
	scripts/demo.sh $(BUILD)

deps:
	scripts/install-deps.sh test

configure: deps
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTOA_BUILD_APP=ON -DTOA_BUILD_TESTS=ON -DTOA_BUILD_BENCH=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Everything built once more as a release is (-O3), for the warnings only the optimiser finds.
release: deps
	$(CONFIGURE) -B build-release -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j $(JOBS)

# The Debian package of both programs, in the build folder.
deb: build
	cd $(BUILD) && cpack -G DEB

# The unit tests again, under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	$(CONFIGURE) -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOA_SANITIZE=ON -DTOA_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE window

bench: build
	scripts/bench.sh $(BUILD)

# The libFuzzer targets, built with clang in a folder of their own, each run FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTOA_FUZZ=ON -DTOA_BUILD_APP=OFF -DTOA_BUILD_BENCH=OFF -DTOA_BUILD_TESTS=OFF
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)
	scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# clang-format over every C++ file: 'format' applies it, 'format-check' fails on any difference.
format:
	scripts/install-deps.sh format
	scripts/format.sh

format-check:
	scripts/install-deps.sh format
	scripts/format.sh --check

# transorbeta.exe and the window TransOrbetaArdel.exe for 64-bit Windows, cross-built with
# mingw-w64 beside a static libxml2 and GoogleTest of its own, and the installer
# TransOrbetaArdel-<version>-instalador.exe made from them with NSIS. The tests are configured
# too; 'test-windows' builds them.
WINDOWS_BUILD ?= build-windows
windows:
	scripts/install-deps.sh windows
	scripts/build-libxml2-windows.sh $(WINDOWS_BUILD)
	scripts/build-gtest-windows.sh $(WINDOWS_BUILD)
	$(CONFIGURE) -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    "-DTOA_WINDOWS_PREFIXES=$(abspath $(WINDOWS_BUILD))/libxml2/install;$(abspath $(WINDOWS_BUILD))/gtest/install" \
	    -DTOA_BUILD_APP=ON -DTOA_BUILD_BENCH=OFF -DTOA_BUILD_TESTS=ON
	cmake --build $(WINDOWS_BUILD) --target transorbeta TransOrbetaArdel -j $(JOBS)
	cmake --build $(WINDOWS_BUILD) --target instalador

# The tests of Windows under Wine, in the build's own prefix (scripts/wine-test.sh), then
# transorbeta.exe under Wine against the Linux build: the same tables and result document.
test-windows: windows configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	# Wine's server and services started once before ctest, so that listing the first test
	# programs does not also pay for that start and run into its time limit.
	scripts/wine-test.sh $(abspath $(WINDOWS_BUILD))/wineprefix cmd /c exit
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	cmake --build $(BUILD) --target transorbeta -j $(JOBS)
	scripts/test-windows.sh $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) build-release build-asan build-fuzz $(WINDOWS_BUILD)
