# The two commands of the README, and a few more for developers.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build demo test deb sanitize bench fuzz windows test-windows clean

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	scripts/demo.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Debian package of both programs, in the build folder.
deb: build
	cd $(BUILD) && cpack -G DEB

# The unit tests again, under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOA_SANITIZE=ON -DTOA_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE window

bench: build
	scripts/bench.sh $(BUILD)

# The libFuzzer targets, built with clang in a folder of their own, each run FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOA_FUZZ=ON \
	    -DTOA_BUILD_APP=OFF -DTOA_BUILD_BENCH=OFF
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)
	scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# transorbeta.exe for 64-bit Windows, cross-built with mingw-w64 beside a static libxml2 of its own,
# and the installer TransOrbetaArdel-<version>-instalador.exe made from it with NSIS.
WINDOWS_BUILD ?= build-windows
windows:
	scripts/install-deps.sh windows
	scripts/build-libxml2-windows.sh $(WINDOWS_BUILD)
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DTOA_WINDOWS_PREFIXES=$(abspath $(WINDOWS_BUILD))/libxml2/install \
	    -DTOA_BUILD_APP=OFF -DTOA_BUILD_BENCH=OFF -DTOA_BUILD_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) --target transorbeta -j $(JOBS)
	cmake --build $(WINDOWS_BUILD) --target instalador

# transorbeta.exe under Wine against the Linux build: the same tables and result document.
test-windows: windows configure
	cmake --build $(BUILD) --target transorbeta -j $(JOBS)
	scripts/test-windows.sh $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(WINDOWS_BUILD)
