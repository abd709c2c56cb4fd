# The whole interface of the build. Each goal installs the Debian packages that it lacks.
#
#   make test     everything that CI runs
#   make dist     the sample magazine, in dist/
#   make bench    the benchmarks, one line a case
#   make format   rewrite the sources in the project's format
#   make clean    remove build/ and dist/ (the cache of cross-built libraries stays)

.PHONY: test dist bench format clean

test:
	@scripts/packages.sh native win dos lint
	@scripts/format.sh check
	@scripts/build.sh check
	@ctest --preset check --parallel $$(nproc)
	@scripts/cross-libraries.sh win dos
	@scripts/build.sh win all tidy
	@scripts/build.sh dos all tidy
	@scripts/build.sh check tidy

dist:
	@scripts/packages.sh native
	@scripts/build.sh release sample
	@mkdir -p dist
	@cp build/release/magazine/* dist/

bench:
	@scripts/packages.sh native bench
	@scripts/build.sh release vorn_bench >&2
	@build/release/bench/vorn_bench

format:
	@scripts/packages.sh lint
	@scripts/format.sh fix

clean:
	rm -rf build dist
