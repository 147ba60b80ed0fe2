#pragma once

#include "Fixtures.h"
#include "LetterChecks.h"

#include "geometry/BodyCheck.h"
#include "geometry/LetterModel.h"
#include "geometry/StlExport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testletters {

// The mesh checked as a sound body, then as a closed solid of `parts` pieces and, written as binary STL, by
// admesh.
inline void expectMeshChecksOut(const MeshData& mesh, int parts)
{
    EXPECT_TRUE(checkBody(mesh).sound());
    testsupport::expectClosedSolid(mesh, parts);
    LetterModel letter;
    letter.body = mesh;
    testsupport::TempDir folder;
    const std::string stl = folder.file("mesh.stl");
    std::FILE* file = std::fopen(stl.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(writeBinaryStl(letter, file, 1.0f));
    ASSERT_EQ(std::fclose(file), 0);
    testsupport::admeshCheck(stl, parts);
}

} // namespace testletters
