/*
 * Parses meshes out of a text in one forward pass: every search starts at a shared position and
 * moves it on, so the order of the calls has to be the order of the text. Only the optional
 * mapping and material are looked up ahead, after which the position goes back. For each named
 * object the name, the counts, the vertices and the faces are read in turn, and the finished mesh
 * is handed to the scene. Material sizes come from the console and stay in a table for the rest of
 * the import.
 */
#include "qzlib/3d/import.h"

#include "qzlib/base/console.h"
#include "qzlib/base/packfile.h"

namespace {

constexpr int kNearCharacters = 50;

// The keywords alone of one entry in each list.
constexpr uint64_t kLeastVertexBytes = std::string_view("VertexX:Y:Z:").size();
constexpr uint64_t kLeastFaceBytes = std::string_view("FaceA:B:C:").size();

using number_t = unsigned long; // as the messages print it

struct vertex_t {
    vec3_t position;
    uv_vtx uv;
};

// The cast keeps bytes above 127 from counting as blanks where char is signed.
bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

std::string_view Rest(const import_t* in) {
    std::string_view rest = in->text;
    rest.remove_prefix(in->position);
    return rest;
}

// A word ends only at a blank, so "0:" comes out with its colon and the number readers stop there.
// At the end of the text the word is empty.
Text<128> ReadWord(import_t* in) {
    const std::string_view rest = Rest(in);
    const auto first = std::find_if_not(rest.begin(), rest.end(), IsBlank);
    const auto last = std::find_if(first, rest.end(), IsBlank);
    in->position += last - rest.begin();
    return std::string_view(first, last);
}

void Expect(import_t* in, std::string_view keyword, const char* line) {
    if (!FindText(in, keyword)) ExitWithLine(line);
}

// An answer that is no number counts as 0, and so does none.
int Ask(const char* prompt) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    Text<32> word;
    // The width leaves room for the terminator, and the second part swallows the rest of a longer
    // word, which would otherwise answer the next question.
    if (std::scanf("%31s%*[^ \t\r\n]", word.chars.data()) != 1) return 0;
    // Base 0 also takes hexadecimal and octal: 0x100 gives 256 and 010 gives 8.
    return static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
}

// The optional parts are read from a place to which the import then returns.
class Detour {
public:
    explicit Detour(import_t* in) : in_(in), position_(in->position) {}
    Detour(const Detour&) = delete;
    ~Detour() { in_->position = position_; }

private:
    import_t* in_;
    size_t position_;
};

// Without a U the vertex's scaled x and y serve as its mapping. A U without a V ends the program.
uv_vtx ReadMapping(import_t* in, vec3_t position) {
    const Detour detour(in);
    if (!FindTextNear(in, "U:")) return {position.x, position.y};
    const float u = ReadFloat(in);
    if (!FindTextNear(in, "V:")) ExitWithLine("- V-coord not found!\a\n");
    return {u, -ReadFloat(in)};
}

// Without a name the size is 1 by 1, which leaves the mapping unscaled in MakeFace.
material_t ReadMaterial(import_t* in) {
    const Detour detour(in);
    const auto name = FindTextNear(in, "Material:") ? ReadQuoted(in) : std::nullopt;
    return name ? MaterialSize(in, CleanMaterialName(*name)) : material_t{};
}

// The text's z points up.
vertex_t ReadVertex(import_t* in, number_t k, float scale) {
    if (!FindText(in, "Vertex")) ExitWithLine(Format("- Vertex %lu not found!\a\n", k).c_str());
    if (ReadUInt(in) != k) ExitWithLine(Format("- Missing vertex %lu!\a\n", k).c_str());
    const auto coordinate = [=](const char* keyword, const char* line) {
        Expect(in, keyword, line);
        return ReadFloat(in) * scale;
    };
    vec3_t position;
    position.x = coordinate("X:", "- X-coord  not found!\a\n");
    position.z = coordinate("Y:", "- Y-coord not found!\a\n");
    position.y = coordinate("Z:", "- Z-coord not found!\a\n");
    return {position, ReadMapping(in, position)};
}

Corners<int> ReadCorners(import_t* in, number_t k, number_t vertex_count) {
    if (!FindText(in, "Face")) {
        // The failed search has already moved to the end, so this prints the length of the text.
        const number_t position = in->position;
        ExitWithLine(Format("- Face %lu not found! fpos = %lu\a\n", k, position).c_str());
    }
    if (const number_t read = ReadUInt(in); read != k)
        ExitWithLine(Format("- Missing face %lu (%lu read)!\a\n", k, read).c_str());
    const auto corner = [=](const char* keyword, const char* line) {
        Expect(in, keyword, line);
        const number_t vertex = ReadUInt(in);
        // MakeFace indexes the mapping with these numbers unchecked, so they have to be in range
        // here.
        if (vertex >= vertex_count)
            ExitWithLine(Format("- Face %lu has no vertex %lu!\a\n", k, vertex).c_str());
        return static_cast<int>(vertex);
    };
    // Braces evaluate from left to right, which the search for A, then B, then C depends on.
    return {corner("A:", "- A not found!\a\n"), corner("B:", "- B not found!\a\n"),
            corner("C:", "- C not found!\a\n")};
}

// take_vertex(k, vertex) and take_face(k, corners) for each entry of the two lists.
void ReadLists(import_t* in, number_t vertex_count, number_t face_count, float scale,
               auto take_vertex, auto take_face) {
    // The vertices must come first, because a face is built from the mapping of its corners.
    // take_face runs with the position just behind C, where the material is looked for.
    Expect(in, "Vertex list:", "- Vertex list not found!\a\n");
    for (number_t k = 0; k < vertex_count; ++k)
        take_vertex(k, ReadVertex(in, k, scale));
    Expect(in, "Face list:", "- Face list not found!\a\n");
    for (number_t k = 0; k < face_count; ++k)
        take_face(k, ReadCorners(in, k, vertex_count));
}

// A face's u runs down its texture and its v across.
face_t MakeFace(const Corners<int>& corners, const Block<uv_vtx>& mapping,
                const material_t& material) {
    face_t face{};
    face.vertices = corners;
    face.name = material.name.view();
    face.flags = face::kPlain;
    std::ranges::transform(corners, face.uv.begin(), [&](int vertex) {
        return uv_vtx{static_cast<float>(material.height) * mapping[vertex].v,
                      static_cast<float>(material.width) * mapping[vertex].u};
    });
    return face;
}

bool ReadMesh(import_t* in, mesh_t* mesh, float scale) {
    Expect(in, "Vertices:", "- Vertices not found!\a\n");
    const uint32_t vertex_count = ReadUInt(in);
    Expect(in, "Faces:", "- Faces not found!\a\n");
    const uint32_t face_count = ReadUInt(in);

    // Lists that cannot be complete get no memory: they are read only for the line that ends it.
    const auto drop = [](number_t, const auto&) {};
    // Three vertices and one face need at least 3 * 12 + 10 = 46 bytes. The constants are 64 bits
    // wide, so even the largest counts cannot overflow the sum.
    if (vertex_count * kLeastVertexBytes + face_count * kLeastFaceBytes > Rest(in).size())
        ReadLists(in, vertex_count, face_count, scale, drop, drop);

    mesh->vertex_count = static_cast<int>(vertex_count);
    mesh->face_count = static_cast<int>(face_count);
    const Block<uv_vtx> mapping(vertex_count);
    if (!mapping || !AllocMesh(mesh)) {
        *mesh = {};
        return false;
    }
    ReadLists(
        in, vertex_count, face_count, scale,
        [&](number_t k, const vertex_t& vertex) {
            mesh->vertices[k] = vertex.position;
            mapping[k] = vertex.uv;
        },
        [&](number_t k, const Corners<int>& corners) {
            mesh->faces[k] = MakeFace(corners, mapping, ReadMaterial(in));
        });
    return true;
}

bool ImportObjects(import_t* in, re3v_t* scene, float scale) {
    while (FindText(in, "Named object:")) {
        // Only meshes that were appended count here, but the test precedes the name, so after 100
        // meshes a further camera fails as well.
        if (scene->object_count == kMaxImportedObjects)
            return PrintFailure(
                Format("- too many objects! (over %i)\n", kMaxImportedObjects).c_str());
        Block<mesh_t> mesh(1);
        if (!mesh) return PrintFailure("- out of mem!\n");
        // Like a camera or a light, a mesh that finds no memory leaves its place to the next.
        if (!ImportAsciiObject(in, mesh.data(), scale)) continue;

        std::printf("+ Object %i loaded.\n", scene->object_count);
        if (mesh[0].vertex_count > kMaxMeshVertices)
            return PrintFailure(
                Format("- too many vertexes! (over %i)\n", kMaxMeshVertices).c_str());
        if (!AppendObject(scene, mesh.data(), Kind::kModel))
            return PrintFailure("- out of mem! [re3v->objekt]\n");
        // The block gives the mesh up only once the scene has it; on the returns above it is still
        // the owner.
        mesh.Release();
    }
    return true;
}

} // namespace

bool ImportAsciiScene(re3v_t* scene, const char* name, float scale) {
    File file(name);
    if (!file) return PrintFailure(Format("- file '%.900s' not found!\n", name).c_str());
    const Bytes text = file.Contents();
    // The import only views the bytes, so they must outlive it.
    import_t in{{reinterpret_cast<const char*>(text.data()), text.size()}};

    *scene = {};
    scene->magic = kSceneMagic;
    scene->version = kSceneVersion;
    InitSceneHeader(scene);
    if (text.data() ? ImportObjects(&in, scene, scale) : PrintFailure("- out of mem!\n"))
        return true;
    FreeScene(scene);
    return false;
}

bool ImportAsciiObject(import_t* in, mesh_t* mesh, float scale) {
    const auto name = ReadQuoted(in);
    if (!name) ExitWithLine("- Object name not found!\a\n");
    std::printf("  '%s'\n", Text<256>(*name).c_str());
    for (const char* other : {"Camera", "Light"}) {
        // A prefix is enough, so "Camera01" is skipped too. Its body is passed over by the next
        // search for "Named object:".
        if (!name->starts_with(other)) continue;
        std::printf("o %s\n", other);
        return false;
    }
    return ReadMesh(in, mesh, scale);
}

bool FindText(import_t* in, std::string_view keyword) {
    const size_t at = in->text.find(keyword, in->position);
    const bool found = at != std::string_view::npos;
    // The position never exceeds the size of the text, which Rest relies on. After a miss, later
    // searches fail as well.
    in->position = found ? at + keyword.size() : in->text.size();
    return found;
}

bool FindTextNear(import_t* in, std::string_view keyword) {
    for (int passed = 0; passed < kNearCharacters && !Rest(in).empty(); ++in->position) {
        if (Rest(in).starts_with(keyword)) return FindText(in, keyword);
        // Blanks are free, so indentation does not use up the distance.
        if (!IsBlank(in->text[in->position])) ++passed;
    }
    return false;
}

std::optional<std::string_view> ReadQuoted(import_t* in) {
    if (!FindText(in, "\"")) return {};
    const size_t first = in->position;
    if (!FindText(in, "\"")) return {};
    // The position is behind the closing quote, hence the 1: for "Roof" at the start of the text
    // it is 6 and first is 1, which leaves 4 characters. An empty pair of quotes gives an empty
    // name, not none.
    return std::string_view(in->text.data() + first, in->position - 1 - first);
}

uint32_t ReadUInt(import_t* in) {
    // The limit matters where unsigned long has 64 bits. A negative number wraps round and ends at
    // the limit too, where no vertex index is valid.
    return std::min<number_t>(std::strtoul(ReadWord(in).c_str(), nullptr, 10), UINT32_MAX);
}

float ReadFloat(import_t* in) { return std::strtof(ReadWord(in).c_str(), nullptr); }

int FindMaterial(const import_t* in, std::string_view name) {
    for (int i = 0; i < in->material_count; ++i)
        if (EqualsNoCase(in->materials[i].name, name)) return i;
    return -1;
}

// "Tiles 01.bmp" becomes "TILES01B": the blank and the dot lie below '0' and are dropped.
// Punctuation between the digits and 'z', such as '_', stays.
Text<9> CleanMaterialName(std::string_view name) {
    Text<9> clean;
    size_t length = 0;
    for (const char c : name)
        if (c >= '0' && c <= 'z' && length < clean.kCapacity)
            clean.chars[length++] = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    return clean;
}

// Names that are equal once cleaned share one entry, so the user is asked only once for them.
material_t MaterialSize(import_t* in, const Text<9>& name) {
    if (const int known = FindMaterial(in, name); known >= 0) return in->materials[known];
    if (in->material_count == kMaxMaterials) ExitWithLine("too many materials!\a\n");

    std::printf("Texture '%s':\n", name.c_str());
    // The braces make sure that the width is asked for before the height.
    const material_t material{name, Ask("  enter width: "), Ask("  enter height: ")};
    std::printf(" ->>  %s\n", name.c_str());
    return in->materials[in->material_count++] = material;
}
