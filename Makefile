# The whole interface of the build. Each goal installs the Debian packages that it lacks.
#
#   make run      build, and open the sample magazine under Wine
#   make run-dos  the same in DOSBox
#   make test     everything that CI runs
#   make dist     the two programs and the sample magazine, in dist/
#   make bench    the benchmarks, one line a case
#   make fuzz     every fuzz target for ten minutes, all at once (FUZZ_SECONDS to change that)
#   make format   rewrite the sources in the project's format
#   make clean    remove build/ and dist/ (the cache of cross-built libraries stays)

.PHONY: run run-dos test dist bench fuzz format clean
.DEFAULT_GOAL := test

run:
	@scripts/need-display.sh
	@scripts/packages.sh native win dos wine
	@$(MAKE) --no-print-directory dist
	@scripts/run-win.sh

run-dos:
	@scripts/need-display.sh
	@scripts/packages.sh native win dos dosbox
	@$(MAKE) --no-print-directory dist
	@dosbox dist/vorndos.exe

test:
	@scripts/packages.sh native win wine dos dosbox e2e lint
	@scripts/format.sh check
	@scripts/cross-libraries.sh win dos
	@scripts/build.sh release sample
	@scripts/build.sh win
	@scripts/build.sh dos
	@scripts/build.sh check
	@scripts/build.sh x87 test_programs
	@ctest --preset check --parallel $$(nproc)
	@ctest --preset x87 --parallel $$(nproc)
	@scripts/build.sh win tidy
	@scripts/build.sh dos tidy
	@scripts/build.sh check tidy

dist:
	@scripts/packages.sh native win dos
	@scripts/cross-libraries.sh win dos
	@scripts/build.sh release sample
	@scripts/build.sh win vornwin
	@scripts/build.sh dos
	@mkdir -p dist/licenses
	@cp build/release/magazine/* build/dos/dos/vorndos.exe dist/
	@cp $$(scripts/cross-libraries.sh --print-prefix dos)/licenses/* dist/licenses/ # both builds' libraries
	@cp /usr/share/doc/mingw-w64-x86-64-dev/copyright dist/licenses/mingw-w64.txt
	@x86_64-w64-mingw32-strip -o dist/vornwin.exe build/win/win/vornwin.exe

bench:
	@scripts/packages.sh native bench
	@scripts/build.sh release vorn_bench >&2
	@build/release/bench/vorn_bench

fuzz:
	@scripts/packages.sh native fuzz
	@scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	@scripts/packages.sh lint
	@scripts/format.sh fix

clean:
	rm -rf build dist
