#pragma once

#include "engine/math/Vec3.h"

#include <string>

class LetterModel;
class MeshData;

// Reads an STL file into a mesh: one vertex per welded STL vertex moved by `offset`, one face per triangle
// whose three corners differ, then topology, normals and edge lengths. False, with the mesh unchanged and
// the reason in `error`, when the file cannot be read or has no usable triangle.
bool loadStlMesh(MeshData& mesh, const engine::Vec3& offset, const std::string& path, std::string* error = nullptr);

// STL import of one letter: its body mesh from the file; the letter is unchanged when that fails.
bool loadStlModel(LetterModel& letter, const engine::Vec3& offset, const std::string& path);
