# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# Debian packages the build needs, from Debian 12 (bookworm), the release the project is built on.
PACKAGES = cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev console-setup-linux zlib1g-dev libfribidi-dev libproj-dev libbenchmark-dev

.PHONY: run test test-sanitize build deps clean font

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
	$(MAKE) --no-print-directory test-sanitize

# Every test again in a build with AddressSanitizer and UndefinedBehaviorSanitizer: any fault they see
# stops the process with a report, which fails its test.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:exitcode=66 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=66
test-sanitize: deps
	rm -rf $(BUILD)-sanitize
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANDGUIDE_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-test $(BUILD)-sanitize

# Rebuilds the adapter's glyph table and the graphics driver file from the console fonts.
font: build
	./$(BUILD)/tools/fontbuild
