/*
 * Turns an STL file into a MeshData. Vertices are shifted by the offset, triangles are filtered,
 * and then topology, normals and edge lengths are built. All work happens on a local mesh that
 * replaces the caller's only on success.
 */
#include "StlImport.h"

#include "engine/core/FileUtils.h"
#include "geometry/LetterModel.h"
#include "geometry/MeshData.h"
#include "geometry/StlLoader.h"

bool loadStlMesh(MeshData& mesh, const engine::Vec3& offset, const std::string& path, std::string* error)
{
    StlShape shape;
    // LoadStl signals success with an empty message; any text is the failure reason that is passed
    // on.
    std::string problem = StlLoader::LoadStl(engine::FileUtils::getInstance()->fullPathForFilename(path), shape);
    MeshData loaded;
    if (problem.empty()) {
        loaded.vertices.resize(shape.vertices.size());
        for (std::size_t i = 0; i < shape.vertices.size(); ++i)
            loaded.vertices[i].position = shape.vertices[i] + offset;
        // Indices are read in triples; a trailing incomplete triple is ignored.
        for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            const uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
            // A triangle that repeats a corner has no area and would break topology, so it is
            // dropped.
            if (a == b || b == c || a == c)
                continue;
            MeshFace face;
            face.v = {static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c)};
            loaded.faces.push_back(face);
        }
        if (loaded.faces.empty())
            problem = "The STL file holds no usable triangle.";
        else if (!loaded.hasFiniteBox())
            problem = "The STL model is too large to place.";
    }
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    loaded.buildTopology();
    loaded.computeNormals();
    // Edge lengths are computed only when the earlier steps left the mean edge length unset.
    if (!loaded.meanEdgeLengthValid)
        loaded.computeEdgeLengths();
    // The caller's mesh is replaced only here, so every failure above leaves it as it was.
    mesh = std::move(loaded);
    return true;
}

bool loadStlModel(LetterModel& letter, const engine::Vec3& offset, const std::string& path)
{
    // The failure reason is discarded here; only the result is returned.
    return loadStlMesh(letter.body, offset, path);
}
