# The two commands of a fresh Debian machine.
.PHONY: demo test bench web
demo:
	scripts/demo.sh
test:
	scripts/test.sh
bench:
	scripts/setup.sh && cmake --build build -j $$(nproc) && for b in build/bench/bench_*; do $$b; done
web:
	scripts/setup.sh && cmake --build build -j $$(nproc) --target web
