# Two set-up commands: `make run` and `make test`. Both install what is missing and
# configure; `make run` builds only the program and its city database, `make test` builds
# everything. `make test-sanitize` runs the tests built with the sanitizers,
# `make bench` runs the benchmarks, `make package` builds the Debian package and checks it,
# `make fuzz` runs the layout reader under libFuzzer, `make fuzz-access` the Access import.

PACKAGES := cmake g++ ninja-build pkg-config libsqlite3-dev qt6-base-dev qt6-webengine-dev mdbtools-dev \
            libqt6svg6 qt6-qpa-plugins libgtest-dev libbenchmark-dev xvfb xauth fonts-wine fonts-liberation \
            desktop-file-utils appstream
# What only the tests need: Qt's GTK platform theme, to start the window under a dark desktop theme;
# the German locale, to import under a decimal comma.
TEST_PACKAGES := qt6-gtk-platformtheme locales-all
# What only the benchmarks run against.
BENCH_PACKAGES := sqlite3 mdbtools
# Only `make package` needs these: dpkg-shlibdeps (dpkg-dev, file) and the package check.
PACKAGE_TOOLS := dpkg-dev file lintian
BUILD    := build
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
# The fuzzer's compiler and runtime: only `make fuzz` and `make fuzz-access` need them.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# libFuzzer's options; one job, for ten minutes unless told otherwise.
FUZZ_FLAGS ?= -jobs=1 -max_total_time=600
SUDO     := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test test-sanitize bench build configure deps test-deps package fuzz fuzz-access fuzz-build

# The program's target brings in what it needs at run time (its city database); the tools and
# tests wait for `make test`.
run: configure
	cmake --build $(BUILD) --target lokara
	$(BUILD)/bin/lokara

test: build test-deps
	cd $(BUILD) && ctest --output-on-failure -j2

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps test-deps
	@test -f $(SANITIZE_BUILD)/build.ninja || cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOKARA_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j2

# The command-line lookup is measured against the sqlite3 shell and the Access import against
# mdb-export (mdbtools), which only the benchmarks need.
bench: configure
	$(call install_missing,$(BENCH_PACKAGES))
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; done

# lokara_<version>_amd64.deb in $(BUILD)/, then lintian on it: an error fails the target.
package: build
	$(call install_missing,$(PACKAGE_TOOLS))
	rm -f $(BUILD)/lokara_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --info --display-info $(BUILD)/lokara_*.deb

# Both run in the fuzz build folder, where libFuzzer writes fuzz-0.log and any crash-* input.
fuzz: fuzz-build
	cmake --build $(FUZZ_BUILD) --target fuzz_columnlayout
	mkdir -p $(FUZZ_BUILD)/corpus
	cd $(FUZZ_BUILD) && bin/fuzz_columnlayout $(FUZZ_FLAGS) -dict=$(CURDIR)/fuzz/columnlayout.dict \
	    corpus $(CURDIR)/fuzz/corpus

# The whole Access import, reader process included, seeded with the Access test files. An
# input runs for seconds at most: the reader's own time limit ends it.
fuzz-access: fuzz-build
	cmake --build $(FUZZ_BUILD) --target fuzz_accessimport
	mkdir -p $(FUZZ_BUILD)/corpus-access $(FUZZ_BUILD)/seed-access
	cp tests/fixtures/access/*.mdb $(FUZZ_BUILD)/seed-access/
	cd $(FUZZ_BUILD) && bin/fuzz_accessimport $(FUZZ_FLAGS) -timeout=60 corpus-access seed-access

fuzz-build: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOKARA_FUZZ=ON

build: configure
	cmake --build $(BUILD)

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

test-deps: deps
	$(call install_missing,$(TEST_PACKAGES))

# Installs only the packages that are not there yet, so a second run costs nothing.
define install_missing
@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${db:Status-Status}\n' $$p 2>/dev/null | grep -qx installed || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))
