# Two set-up commands: `make run` and `make test`. Both install what is missing,
# configure and build; `make test-sanitize` runs the tests built with the sanitizers,
# `make bench` runs the benchmarks.

PACKAGES := cmake g++ ninja-build pkg-config libsqlite3-dev qt6-base-dev qt6-webengine-dev \
            libqt6svg6 qt6-qpa-plugins libgtest-dev libbenchmark-dev xvfb xauth fonts-wine fonts-liberation
BUILD    := build
SANITIZE_BUILD := build-sanitize
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test test-sanitize bench build deps

run: build
	$(BUILD)/bin/lokara

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOKARA_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j2

# The command-line lookup is measured against the sqlite3 shell, which only the benchmarks need.
bench: build
	@dpkg-query -W -f='$${db:Status-Status}\n' sqlite3 2>/dev/null | grep -qx installed || \
	  { $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q sqlite3; }
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; done

build: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Installs only the packages that are not there yet, so a second run costs nothing.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${db:Status-Status}\n' $$p 2>/dev/null | grep -qx installed || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi
