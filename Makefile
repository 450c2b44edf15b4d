# The commands a newcomer needs: `make run` and `make test` (see README.md). Each target
# first prepares its layer of set-up (scripts/setup.sh): run, test, bench or fuzz.
BUILD ?= build
JOBS ?= $(shell nproc)

# `make monkey MINUTES=10 SANITIZE=1 SEED=42 LANG=en_US.UTF-8`: the random-input test of
# the real window, built with ASan and UBSan in its own folder when SANITIZE=1. LANG given
# here is the program's language (else the seed chooses Chinese or English).
MINUTES ?= 1
SEED ?=
SANITIZE ?= 0
MONKEY_LANG_ARG = $(if $(filter command line,$(origin LANG)),MONKEY_LANG=$(LANG))
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined

# `make install` puts the programs, desktop entry, icon, metainfo and manual pages under
# PREFIX (the user's own ~/.local unless told otherwise); `make uninstall` takes away what
# the last install put there. `make package` builds the Debian package in $(BUILD)/package.
PREFIX ?= $(HOME)/.local

# The program alone, or the program with its tests.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
CONFIGURE_RUN = $(CONFIGURE) -DTESSARY_TESTS=OFF >/dev/null
CONFIGURE_TEST = $(CONFIGURE) -DTESSARY_TESTS=ON >/dev/null

.PHONY: setup configure build run test bench fuzz monkey clean install uninstall package

setup:
	@scripts/setup.sh run

configure: setup
	@$(CONFIGURE_RUN)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tessary $(ARGS)

test:
	@scripts/setup.sh test
	@$(CONFIGURE_TEST)
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/run-tests.sh $(BUILD)

bench:
	@scripts/setup.sh bench
	@$(CONFIGURE_TEST)
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@scripts/run-benchmarks.sh $(BUILD)

ifeq ($(SANITIZE),1)
monkey:
	@scripts/setup.sh test
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target tessary tessary-cli tessary-wmf xping
	@$(MONKEY_LANG_ARG) tests/monkey/run.sh $(SANITIZE_BUILD) $(MINUTES) $(SEED)
else
monkey:
	@scripts/setup.sh test
	@$(CONFIGURE_TEST)
	@cmake --build $(BUILD) -j $(JOBS) --target tessary tessary-cli tessary-wmf xping
	@$(MONKEY_LANG_ARG) tests/monkey/run.sh $(BUILD) $(MINUTES) $(SEED)
endif

install: build
	@scripts/install.sh $(BUILD) "$(PREFIX)"

uninstall:
	@scripts/uninstall.sh $(BUILD) "$(PREFIX)"

package: build
	@cd $(BUILD) && cpack -G DEB -B package

fuzz:
	@scripts/setup.sh fuzz
	@scripts/fuzz.sh

clean:
	rm -rf $(BUILD) build-fuzz $(SANITIZE_BUILD)
