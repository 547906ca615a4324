# The two commands of the README: `make demo` and `make test`.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)

DEBS := cmake g++ make pkg-config \
	qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-pdf-dev libqt6webenginecore6-bin qt6-httpserver-dev qt6-websockets-dev \
	libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc \
	libcurl4-openssl-dev ca-certificates openssl \
	libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth xdotool sqlite3 curl python3 libgl-dev fonts-dejavu-core

# Headless Chromium, kept off the network.
export QT_QPA_PLATFORM ?= offscreen
export QTWEBENGINE_DISABLE_SANDBOX ?= 1
export QTWEBENGINE_CHROMIUM_FLAGS ?= --disable-gpu --disable-background-networking --disable-component-update --no-first-run

.PHONY: deps build test demo bench scale soak chaos screenshots clean

deps:
	@missing=$$(for p in $(DEBS); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing: $$missing"; \
		SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
		$$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	else echo "All Debian packages present."; fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: deps build
	cd $(BUILD) && ctest --output-on-failure

demo: deps build
	tools/demo.sh

bench: deps build
	$(BUILD)/bench/etebligat-bench

# The tax plate batch at scale against the training site: COMPANIES (200) at SCALE (0.1).
scale: deps build
	$(BUILD)/bench/etebligat-levha-scale $(or $(COMPANIES),200) $(or $(SCALE),0.1)

# Every operation's main scenario on the training site's slow day: SEEDS seeds (2), delays drawn
# up to MAXMS ms (10000), tool and site at SCALE (0.2). About ten minutes with the defaults.
soak: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target etebligat-soak
	$(BUILD)/bench/etebligat-soak $(or $(SEEDS),2) $(or $(MAXMS),10000) $(or $(SCALE),0.2)

# Every operation's main scenario on the training site's bad day: SEEDS seeds (2), each a fault
# day with faults drawn at RATE (0.1) and a slow day with delays drawn up to MAXMS ms (10000),
# tool and site at SCALE (0.2). KILLS (0.3) is read; killing the run is not done yet.
chaos: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target etebligat-chaos
	$(BUILD)/bench/etebligat-chaos $(or $(SEEDS),2) $(or $(RATE),0.1) $(or $(KILLS),0.3) $(or $(SCALE),0.2) $(or $(MAXMS),10000)

screenshots: deps build
	mkdir -p $(BUILD)/screenshots
	$(BUILD)/etebligat-screenshots $(BUILD)/screenshots

clean:
	rm -rf $(BUILD)
