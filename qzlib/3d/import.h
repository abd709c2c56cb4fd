// The importer of text exports: named objects with lists of vertices and faces.
//
//   Named object: "Roof"   Vertices: 3   Faces: 1
//   Vertex list:   Vertex 0: X: 1.0 Y: 2.0 Z: 3.0 U: 0.5 V: 0.5   ...
//   Face list:     Face 0: A:0 B:1 C:2 Material:"Tiles"   ...
//
// U, V and the material are optional, and all else in the text is skipped. Malformed text ends the
// program with a line and exit code 1.
#pragma once

#include <optional>

#include "qzlib/3d/scene.h"

constexpr int kMaxImportedObjects = 100;
constexpr int kMaxMaterials = 128;

struct material_t {
    Text<9> name; // cleaned
    int width = 1, height = 1;
};

// One import under way.
struct import_t {
    std::string_view text;
    size_t position = 0;
    std::array<material_t, kMaxMaterials> materials{};
    int material_count = 0;
};

// Fills an empty scene with the file's meshes, which wear the standard texture until they are saved
// and loaded; a mesh whose arrays find no memory is left out. A failure prints a line and leaves
// the scene empty and nothing allocated.
bool ImportAsciiScene(re3v_t* scene, const char* name, float scale);

// Reads what follows "Named object:". False for a camera or a light, and when memory is short.
bool ImportAsciiObject(import_t* in, mesh_t* mesh, float scale);

// Both move just past the keyword, or as far as they have looked: to the end of the text, or over
// 50 characters other than blanks.
bool FindText(import_t* in, std::string_view keyword);
bool FindTextNear(import_t* in, std::string_view keyword);

// What stands between the next two double quotes; none when the text ends first.
std::optional<std::string_view> ReadQuoted(import_t* in);

// Both take the next word whole. One that is no number gives 0.
uint32_t ReadUInt(import_t* in);
float ReadFloat(import_t* in);

// The index in the table, whatever the case; or -1.
int FindMaterial(const import_t* in, std::string_view name);

// In upper case, and only the first 8 of the characters from '0' to 'z'.
Text<9> CleanMaterialName(std::string_view name);

// Asks on the console for the size of a material that is new.
material_t MaterialSize(import_t* in, const Text<9>& name);
