// conv3ds: converts a 3DS file (or any model libassimp reads) into a text
// DirectX .x file holding one mesh.
//
//   conv3ds -m -o OUT IN          every mesh merged into one, written to OUT
//   conv3ds -m --progressive -o OUT IN
//                                 the same mesh inside a ProgressiveMesh object
//
// OUT appears only complete: it is written beside itself and renamed into
// place. On any failure the program says why on stderr, exits non-zero and
// leaves no OUT behind (an OUT from before is removed).
#include "merged_mesh.h"

#include <xfile/writer.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  bool progressive = false;
  std::string output;
  std::string input;
};

void Usage(std::ostream& out) {
  out << "usage: conv3ds -m [--progressive] -o OUT IN\n"
         "  -m             merge every mesh of IN into one (always done)\n"
         "  -o OUT         the .x file to write\n"
         "  --progressive  write the mesh as a progressive mesh\n";
}

bool Parse(int argc, char** argv, Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && word == "-m") {
      // Merging is what this converter does.
    } else if (!optionsEnded && word == "--progressive") {
      options.progressive = true;
    } else if (!optionsEnded && word == "-o") {
      if (++i >= argc) return false;
      options.output = argv[i];
    } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
      return false;
    } else if (options.input.empty()) {
      options.input = word;
    } else {
      return false;
    }
  }
  return !options.output.empty() && !options.input.empty();
}

// The text of a ProgressiveMesh object around the mesh.
xfile::Result<std::string> ProgressiveText(const xfile::Mesh& mesh) {
  auto text = xfile::FormatText(mesh);
  if (!text) return text;
  const std::string header = "Header {\n 1;\n 0;\n 1;\n}\n";
  const std::size_t end = text->find(header);
  if (end == std::string::npos) return xfile::BadFile("unexpected writer output");
  const std::size_t body = end + header.size();
  return text->substr(0, body) + "ProgressiveMesh " + mesh.name + "_PM {\n" + text->substr(body) + "}\n";
}

bool WriteAtomically(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// A mesh name the .x format can hold, from the input's file name.
std::string MeshName(const std::string& input) {
  std::string name = std::filesystem::path(input).stem().string();
  for (char& c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) c = '_';
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "Mesh_" + name;
  return name;
}

int Convert(const Options& options) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(options.input, aiProcess_ValidateDataStructure);
  if (scene == nullptr) {
    std::cerr << "conv3ds: " << options.input << ": " << importer.GetErrorString() << "\n";
    return kFailed;
  }
  const xfile::Mesh mesh = MergedMesh(*scene, MeshName(options.input));
  if (mesh.faces.empty()) {
    std::cerr << "conv3ds: " << options.input << ": the model has no faces\n";
    return kFailed;
  }
  if (!options.progressive) {
    const xfile::Status written = xfile::WriteTextFile(options.output, mesh);
    if (!written) {
      std::cerr << "conv3ds: " << options.output << ": " << written.error().message << "\n";
      return kFailed;
    }
    return 0;
  }
  const auto text = ProgressiveText(mesh);
  if (!text) {
    std::cerr << "conv3ds: " << options.output << ": " << text.error().message << "\n";
    return kFailed;
  }
  if (!WriteAtomically(options.output, *text)) {
    std::cerr << "conv3ds: " << options.output << ": cannot write the file\n";
    return kFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    Usage(std::cout);
    return 0;
  }
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage(std::cerr);
    return kUsage;
  }
  // No stale result may stand in for this conversion.
  std::error_code ignored;
  std::filesystem::remove(options.output, ignored);
  try {
    return Convert(options);
  } catch (const std::exception& error) {
    std::cerr << "conv3ds: " << error.what() << "\n";
    return kFailed;
  }
}
