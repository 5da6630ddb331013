/*
 * Derives a model's file names by appending fixed suffixes to its name, and recovers the name from
 * a chosen path.
 */
#include "ModelFiles.h"

#include <filesystem>

std::string modelFileName(const std::string& name, ModelFileKind kind) {
  switch (kind) {
    case ModelFileKind::Model:
      return name + ".MOD";
    case ModelFileKind::PatternSpace:
      return name + ".PAT";
    case ModelFileKind::PatternDescription:
      return name + ".DES";
    case ModelFileKind::Discretized:
      // Discretized falls through to the final return, which gives .GRD.
      break;
  }
  return name + ".GRD";
}

std::string weightsFileName(const std::string& name) {
  return name + ".WGT";
}

std::string modelNameOfFile(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // Matching is case-sensitive and stops at the first suffix found: A.MOD.MOD gives A.MOD.
  for (const std::string suffix : {".MOD", ".CLS"}) {
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.erase(name.size() - suffix.size());
      break;
    }
  }
  return name;
}
