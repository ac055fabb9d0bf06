# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Debian packages the build needs, from Debian 12 (bookworm), the release the project is built on.
PACKAGES = cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev console-setup-linux zlib1g-dev libfribidi-dev libproj-dev libbenchmark-dev

.PHONY: run test build deps clean font fulldata

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd data && ../$(BUILD)/landguide

test: deps
	rm -rf $(BUILD)-test
	cmake -S . -B $(BUILD)-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD)-test -j $(JOBS)
	cd $(BUILD)-test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-test

# Rebuilds the adapter's glyph table and the graphics driver file from the console fonts.
font: build
	./$(BUILD)/tools/fontbuild

# The full data set from its sources in data/src, into data/full.
fulldata: build
	./$(BUILD)/tools/sitebuild data/src data/full
	./$(BUILD)/tools/picbuild data/src data/full
