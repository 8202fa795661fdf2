// LayerShellProtocol: the generated layer-shell client header. Our copy of the protocol's XML
// names get_layer_surface's last argument `scope` where upstream says `namespace`, a C++ keyword,
// so the generated C header is valid C++ as it stands; argument names never reach the wire.
#pragma once

#include "wlr-layer-shell-unstable-v1-client.h"
