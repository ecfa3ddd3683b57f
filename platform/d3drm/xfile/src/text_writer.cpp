/*
 * Writes a scene or a single mesh as text .x data, to a string or a file. Every public function
 * ends up in FormatText for a scene, which first lets SceneCheck walk all frames and refuse what
 * cannot be written, then lets TextFormatter walk them again and append to one string. The
 * formatter indexes meshes without checks, so it relies on that first pass. Both passes start from
 * the roots: a mesh that no frame names is neither checked nor written, and one named by two
 * frames is written twice.
 */
#include <xfile/writer.h>

#include "atomic_file.h"
#include "standard_template_text.h"

#include <charconv>
#include <cmath>

namespace xfile {
namespace {

Error Refuse(std::string what) { return {ErrorKind::InvalidArgument, std::move(what)}; }

// Characters a text .x name may hold; see the tokenizer.
bool NameCharacter(unsigned char c, bool first) {
  // This set must stay equal to what StartsName and ContinuesName accept, or written names would
  // break into several tokens when read.
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A name the tokenizer reads back as the same name: unfit characters become
// '_', a name that starts with a digit, '-' or '.' gets a '_' in front, and
// so does the keyword "template" (in any case).
std::string Identifier(const std::string& name) {
  std::string out;
  // Unsigned, so that bytes from 0x80 compare as large values and are kept; as a signed char they
  // would be negative and turn into '_'.
  for (unsigned char c : name) {
    // After this '_' the output is no longer empty, so the next line judges the digit as an inner
    // character and keeps it. A first character that is unfit everywhere, such as a blank, is just
    // replaced: " a" becomes "_a".
    if (out.empty() && !NameCharacter(c, true) && NameCharacter(c, false)) out += '_';  // "3d" -> "_3d"
    out += NameCharacter(c, out.empty()) ? static_cast<char>(c) : '_';
  }
  std::string lower = out;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // Compared in lower case but inserted into the original spelling: "Template" becomes
  // "_Template". An empty name stays empty, and Open then writes none.
  if (lower == "template") out.insert(out.begin(), '_');
  return out;
}

// Checks what the text form cannot carry, so that formatting cannot fail halfway.
class SceneCheck {
 public:
  // The optional parts are tested under the same options that make WriteMesh write them, so a bad
  // normal does not block a file written without normals. Inside this class Mesh and Frame name
  // these methods, hence the xfile:: on the types.
  Status Mesh(const xfile::Mesh& mesh, const WriteOptions& options) {
    const std::string where = mesh.name.empty() ? "a mesh" : "the mesh " + mesh.name;
    for (const Vector3& p : mesh.positions)
      if (!Finite(p)) return Refuse(where + " has a position that is not finite");
    for (const Polygon& face : mesh.faces) {
      // ReadFaces rejects such a face, so a file that held one could not be read back.
      if (face.size() < 3) return Refuse(where + " has a face of fewer than 3 corners");
      for (auto index : face)
        if (index >= mesh.positions.size()) return Refuse(where + " has a face index out of range");
    }
    // normalFaces must match faces in number and in the corners of each face, as ReadNormals
    // demands.
    if (options.normals && mesh.HasNormals()) {
      if (mesh.normalFaces.size() != mesh.faces.size()) return Refuse(where + " has normals for another face count");
      for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (mesh.normalFaces[f].size() != mesh.faces[f].size())
          return Refuse(where + " has a normal face of another corner count");
        for (auto index : mesh.normalFaces[f])
          if (index >= mesh.normals.size()) return Refuse(where + " has a normal index out of range");
      }
      for (const Vector3& n : mesh.normals)
        if (!Finite(n)) return Refuse(where + " has a normal that is not finite");
    }
    if (options.textureCoords && !mesh.textureCoords.empty()) {
      if (mesh.textureCoords.size() != mesh.positions.size())
        return Refuse(where + " has texture coordinates for another vertex count");
      for (const TexCoord& t : mesh.textureCoords)
        if (!std::isfinite(t.u) || !std::isfinite(t.v)) return Refuse(where + " has a texture coordinate that is not finite");
    }
    // No count is compared, because each colour names its own vertex; only that index and the
    // channels need a check.
    if (options.vertexColors)
      for (const IndexedColor& c : mesh.vertexColors)
        if (c.index >= mesh.positions.size() || !Finite(c.color)) return Refuse(where + " has a bad vertex colour");
    if (options.materials && mesh.HasMaterials()) {
      if (mesh.faceMaterials.size() != mesh.faces.size())
        return Refuse(where + " has material indices for another face count");
      for (auto index : mesh.faceMaterials)
        if (index >= mesh.materials.size()) return Refuse(where + " has a material index out of range");
      for (const Material& m : mesh.materials) {
        if (!Finite(m.faceColor) || !std::isfinite(m.power) || !Finite(m.specular) || !Finite(m.emissive))
          return Refuse(where + " has a material colour that is not finite");
        // The file name goes between quotes as it is, and the format has no escapes: a quote
        // inside it would end the string early. Material names need no such check, since
        // Identifier repairs them.
        if (options.textureNames && m.textureFilename.find_first_of("\"\n\r") != std::string::npos)
          return Refuse(where + " has a texture file name with a quote or line break");
      }
    }
    return {};
  }

  // Checks the frame, its meshes and then its children by recursion, and returns the first problem
  // found.
  Status Frame(const Scene& scene, const xfile::Frame& frame, const WriteOptions& options) {
    for (float element : frame.transform.m)
      if (!std::isfinite(element)) return Refuse("the frame " + frame.name + " has a transform that is not finite");
    for (std::size_t index : frame.meshes) {
      // Must come before the lookup in the next line, and it also covers the unchecked lookups in
      // Format and WriteFrame.
      if (index >= scene.meshes.size()) return Refuse("the frame " + frame.name + " names a mesh that is not there");
      if (Status checked = Mesh(scene.meshes[index], options); !checked) return checked;
    }
    for (const xfile::Frame& child : frame.children)
      if (Status checked = Frame(scene, child, options); !checked) return checked;
    return {};
  }

 private:
  static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  static bool Finite(const ColorRGB& c) { return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue); }
  static bool Finite(const ColorRGBA& c) {
    return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) && std::isfinite(c.alpha);
  }
};

// Builds the text in out_, to which all methods append. A depth is the number of blanks before a
// line. Values follow the member order of the templates, and the separators follow their nesting:
// each member ends with ';', so the end of a nested object or array adds a second one.
class TextFormatter {
 public:
  explicit TextFormatter(const WriteOptions& options) : options_(options) {}

  std::string Format(const Scene& scene) {
    // The first 16 characters are the file header; the tokenizer's body begins with the newline
    // after them.
    out_ = "xof 0302txt 0032\n";
    if (options_.templates) out_ += detail::kStandardTemplateText;
    // The three values are major, minor and flags of the Header template.
    out_ += "Header {\n 1;\n 0;\n 1;\n}\n";
    for (const Frame& root : scene.roots) {
      out_ += '\n';
      // A bare mesh is written at the top level without a frame, but only if nothing would be
      // lost: with children, another mesh count or a transform that differs from the default, the
      // frame is written after all.
      if (root.bareMesh && root.children.empty() && root.meshes.size() == 1 && root.transform == Matrix4{})
        WriteMesh(scene.meshes[root.meshes[0]], 0);
      else
        WriteFrame(scene, root, 0);
    }
    // A member is not moved on return by itself; without std::move the whole text would be copied.
    return std::move(out_);
  }

 private:
  void Indent(int depth) { out_.append(static_cast<std::size_t>(depth), ' '); }

  void Open(const char* templateName, const std::string& name, int depth) {
    Indent(depth);
    out_ += templateName;
    const std::string identifier = Identifier(name);
    if (!identifier.empty()) out_ += ' ' + identifier;
    out_ += " {\n";
  }

  void Close(int depth) {
    Indent(depth);
    out_ += "}\n";
  }

  // Writes the shortest digits that read back as the same float, without an exponent and
  // independent of the locale: 0.1f gives "0.1", and 1 gives "1", completed to "1.0" below.
  void Float(float value) {
    // Fixed notation is longest for values near 1e38 and 1e-45, which take about 50 characters at
    // most, so 64 are enough.
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string_view spelled(text, error == std::errc() ? static_cast<std::size_t>(end - text) : 0);
    out_ += spelled;
    // Without a dot the tokenizer would return an Integer token instead of a Float.
    if (spelled.find('.') == std::string_view::npos) out_ += ".0";  // keep it a real for every reader
  }

  void Unsigned(std::uint64_t value) { out_ += std::to_string(value); }

  // Writes one array element per line: "<element><sep>" with ',' between
  // elements and ';' after the last, as the text encoding spells arrays.
  template <class Items, class WriteItem>
  void Array(const Items& items, int depth, WriteItem writeItem) {
    // An empty list writes nothing, so only the "0;" of its count line remains.
    for (std::size_t i = 0; i < items.size(); ++i) {
      Indent(depth);
      writeItem(items[i]);
      out_ += i + 1 < items.size() ? ",\n" : ";\n";
    }
  }

  // The last ';' ends the z member; Array adds its own separator, so a line reads "1.0;2.0;3.0;,"
  // and the last one "1.0;2.0;3.0;;".
  void Vector(const Vector3& v) {
    Float(v.x);
    out_ += ';';
    Float(v.y);
    out_ += ';';
    Float(v.z);
    out_ += ';';
  }

  // Serves mesh faces and normal faces alike, as ReadFaces does. A triangle becomes "3;0,1,2;"
  // plus the separator from Array.
  void Faces(const std::vector<Polygon>& faces, int depth) {
    Indent(depth);
    Unsigned(faces.size());
    out_ += ";\n";
    Array(faces, depth, [&](const Polygon& face) {
      Unsigned(face.size());
      out_ += ';';
      for (std::size_t i = 0; i < face.size(); ++i) {
        if (i) out_ += ',';
        Unsigned(face[i]);
      }
      // Ends the index array of this face; the separator between faces comes on top.
      out_ += ';';
    });
  }

  void Rgb(const ColorRGB& c) {
    Float(c.red);
    out_ += ';';
    Float(c.green);
    out_ += ';';
    Float(c.blue);
    // The first ';' ends blue, the second ends the ColorRGB member itself.
    out_ += ";;\n";
  }

  // Writes the transform first, then the meshes, then the child frames one level deeper.
  void WriteFrame(const Scene& scene, const Frame& frame, int depth) {
    Open("Frame", frame.name, depth);
    Open("FrameTransformMatrix", "", depth + 1);
    Indent(depth + 2);
    for (std::size_t i = 0; i < 16; ++i) {
      if (i) out_ += ',';
      Float(frame.transform.m[i]);
    }
    // One ';' ends the array of 16 elements, the other the Matrix4x4 member that holds it.
    out_ += ";;\n";
    Close(depth + 1);
    for (std::size_t index : frame.meshes) WriteMesh(scene.meshes[index], depth + 1);
    for (const Frame& child : frame.children) WriteFrame(scene, child, depth + 1);
    Close(depth);
  }

  // Vertices and faces are the mesh's own values and must come before the nested objects. The
  // conditions on the optional parts match those in SceneCheck, so a part that is written has been
  // checked.
  void WriteMesh(const Mesh& mesh, int depth) {
    Open("Mesh", mesh.name, depth);
    Indent(depth + 1);
    Unsigned(mesh.positions.size());
    out_ += ";\n";
    Array(mesh.positions, depth + 1, [&](const Vector3& p) { Vector(p); });
    Faces(mesh.faces, depth + 1);
    if (options_.normals && mesh.HasNormals()) WriteNormals(mesh, depth + 1);
    if (options_.textureCoords && !mesh.textureCoords.empty()) WriteTextureCoords(mesh, depth + 1);
    if (options_.vertexColors && !mesh.vertexColors.empty()) WriteVertexColors(mesh, depth + 1);
    if (options_.materials && mesh.HasMaterials()) WriteMaterialList(mesh, depth + 1);
    Close(depth);
  }

  void WriteNormals(const Mesh& mesh, int depth) {
    Open("MeshNormals", "", depth);
    Indent(depth + 1);
    Unsigned(mesh.normals.size());
    out_ += ";\n";
    Array(mesh.normals, depth + 1, [&](const Vector3& n) { Vector(n); });
    Faces(mesh.normalFaces, depth + 1);
    Close(depth);
  }

  void WriteTextureCoords(const Mesh& mesh, int depth) {
    Open("MeshTextureCoords", "", depth);
    Indent(depth + 1);
    Unsigned(mesh.textureCoords.size());
    out_ += ";\n";
    Array(mesh.textureCoords, depth + 1, [&](const TexCoord& t) {
      Float(t.u);
      out_ += ';';
      Float(t.v);
      out_ += ';';
    });
    Close(depth);
  }

  void WriteVertexColors(const Mesh& mesh, int depth) {
    Open("MeshVertexColors", "", depth);
    Indent(depth + 1);
    Unsigned(mesh.vertexColors.size());
    out_ += ";\n";
    Array(mesh.vertexColors, depth + 1, [&](const IndexedColor& c) {
      Unsigned(c.index);
      out_ += ';';
      Float(c.color.red);
      out_ += ';';
      Float(c.color.green);
      out_ += ';';
      Float(c.color.blue);
      out_ += ';';
      Float(c.color.alpha);
      // Ends alpha and then the ColorRGBA member; the separator from Array then ends the entry.
      out_ += ";;";
    });
    Close(depth);
  }

  // Writes both counts, one material index for each face, and the materials as nested objects.
  // Their order matters, since the indices count them from 0.
  void WriteMaterialList(const Mesh& mesh, int depth) {
    Open("MeshMaterialList", "", depth);
    Indent(depth + 1);
    Unsigned(mesh.materials.size());
    out_ += ";\n";
    Indent(depth + 1);
    Unsigned(mesh.faceMaterials.size());
    out_ += ";\n";
    Array(mesh.faceMaterials, depth + 1, [&](std::uint32_t index) { Unsigned(index); });
    for (const Material& material : mesh.materials) WriteMaterial(material, depth + 1);
    Close(depth);
  }

  // The order is face colour, power, specular, emissive, as ReadMaterial takes them. The power is
  // a plain FLOAT and gets one ';', where the colours get two.
  void WriteMaterial(const Material& material, int depth) {
    Open("Material", material.name, depth);
    Indent(depth + 1);
    const ColorRGBA& face = material.faceColor;
    Float(face.red);
    out_ += ';';
    Float(face.green);
    out_ += ';';
    Float(face.blue);
    out_ += ';';
    Float(face.alpha);
    out_ += ";;\n";
    Indent(depth + 1);
    Float(material.power);
    out_ += ";\n";
    Indent(depth + 1);
    Rgb(material.specular);
    Indent(depth + 1);
    Rgb(material.emissive);
    if (options_.textureNames && !material.textureFilename.empty()) {
      Open("TextureFilename", "", depth + 1);
      Indent(depth + 2);
      out_ += '"' + material.textureFilename + "\";\n";
      Close(depth + 1);
    }
    Close(depth);
  }

  // Held by reference, so the options must outlive the formatter; FormatText uses it only within
  // one expression.
  const WriteOptions& options_;
  std::string out_;
};

// Wraps a copy of the mesh in a scene with one root. The default transform, the single mesh index
// 0 and bareMesh together meet the test in Format, so the mesh is written without a frame.
Scene SceneOf(const Mesh& mesh) {
  Scene scene;
  scene.meshes.push_back(mesh);
  scene.roots.push_back(Frame{.name = mesh.name, .transform = {}, .meshes = {0}, .children = {}, .bareMesh = true});
  return scene;
}

}  // namespace

// Nothing is formatted until all roots have passed, so a caller gets either the whole text or the
// first error.
Result<std::string> FormatText(const Scene& scene, const WriteOptions& options) {
  SceneCheck check;
  for (const Frame& root : scene.roots)
    if (Status checked = check.Frame(scene, root, options); !checked) return checked.error();
  return TextFormatter(options).Format(scene);
}

Result<std::string> FormatText(const Mesh& mesh, const WriteOptions& options) {
  return FormatText(SceneOf(mesh), options);
}

// The text is complete before the path is used, so a scene that is refused leaves an existing file
// as it was.
Status WriteTextFile(const std::filesystem::path& path, const Scene& scene, const WriteOptions& options) {
  auto text = FormatText(scene, options);
  if (!text) return text.error();
  return detail::WriteFileAtomically(path, *text);
}

Status WriteTextFile(const std::filesystem::path& path, const Mesh& mesh, const WriteOptions& options) {
  return WriteTextFile(path, SceneOf(mesh), options);
}

}  // namespace xfile
