// A text export of one mesh, the roof of a house, for the importer's tests and the fuzzer's seeds:
// two faces, each with a material of its own, and a page break inside the vertex list.
#pragma once

#include <string>

inline const std::string kRoof = R"(Ambient light color: Red=0.3
Named object: "Roof"
Tri-mesh, Vertices: 3     Faces: 2
Vertex list:
Vertex 0:  X:1.0  Y:2.0  Z:3.0  U:0.5  V:0.25
Vertex 1:  X: -1  Y: 0   Z: 0   U: 1   V: 0
          Page 2
Vertex 2:  X:0    Y:1e1  Z:0    U:0    V:1
Face list:
Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1
Material:"red t.iles_old"
Face 1:    A:2 B:1 C:0 AB:1 BC:1 CA:1
Material:"RED TILES"
)";
