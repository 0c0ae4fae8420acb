# The library compiled to WebAssembly with emscripten, and its JavaScript
# binding: called by web/web.mk with SOURCES_LIST (the library's sources,
# one a line: src/library-sources.txt) and OUT (the site's folder).
SOURCES := $(shell cat $(SOURCES_LIST)) web/bindings.cpp
OBJ_DIR := $(BUILD)/web-obj
OBJECTS := $(SOURCES:%.cpp=$(OBJ_DIR)/%.o)
VERSION := $(shell head -n 1 VERSION)

# Debian's emscripten finds its JavaScript helpers in /usr/share/nodejs.
EMXX = NODE_PATH=/usr/share/nodejs em++
# As the native build: no contraction into fused multiply-adds, no
# fast-math, so that the same bits come out.
CXXFLAGS = -std=c++20 -O2 -ffp-contract=off -fno-fast-math -fwasm-exceptions \
           -Wall -Wextra -Wpedantic -Wshadow -include web/compat/to_chars.h -include web/compat/bit_cast.h -Isrc -Iinclude -DRHOSQ_STATIC -DRHOSQ_BUILDING \
           -DRHOSQ_VERSION_STRING='"$(VERSION)"'
LDFLAGS = -O2 -fwasm-exceptions --bind -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createRhosq \
          -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH -sFILESYSTEM=0

$(OUT)/rhosq.js: $(OBJECTS)
	@mkdir -p $(@D)
	$(EMXX) $(LDFLAGS) $(OBJECTS) -o $@

$(OBJ_DIR)/%.o: %.cpp
	@mkdir -p $(@D)
	$(EMXX) $(CXXFLAGS) -MMD -MP -c $< -o $@

-include $(OBJECTS:.o=.d)
