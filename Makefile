# Two set-up commands: `make run` and `make test`. Both install what is missing,
# configure and build; `make test-sanitize` runs the tests built with the sanitizers,
# `make bench` runs the benchmarks, `make fuzz` runs the layout reader under libFuzzer.

PACKAGES := cmake g++ ninja-build pkg-config libsqlite3-dev qt6-base-dev qt6-webengine-dev \
            libqt6svg6 qt6-qpa-plugins libgtest-dev libbenchmark-dev xvfb xauth fonts-wine fonts-liberation
BUILD    := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
# The fuzzer's compiler and runtime: only `make fuzz` needs them.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# libFuzzer's options; one job, for ten minutes unless told otherwise.
FUZZ_FLAGS ?= -jobs=1 -max_total_time=600
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test test-sanitize bench fuzz build deps fuzz-deps

run: build
	$(BUILD)/bin/lokara

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOKARA_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j2

bench: build
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; "$$b" || exit 1; done

# Runs in its build folder, where libFuzzer writes fuzz-0.log and any crash-* input.
fuzz: deps fuzz-deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOKARA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_columnlayout
	mkdir -p $(FUZZ_BUILD)/corpus
	cd $(FUZZ_BUILD) && bin/fuzz_columnlayout $(FUZZ_FLAGS) -dict=$(CURDIR)/fuzz/columnlayout.dict \
	    corpus $(CURDIR)/fuzz/corpus

build: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Installs only the packages that are not there yet, so a second run costs nothing.
deps fuzz-deps:
	@missing=$$(for p in $(if $(filter fuzz-deps,$@),$(FUZZ_PACKAGES),$(PACKAGES)); do \
	    dpkg-query -W -f='$${db:Status-Status}\n' $$p 2>/dev/null | grep -qx installed || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi
