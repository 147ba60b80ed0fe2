/*
 * Provides checks on meshes and STL files. signedVolume sums, for each face, the signed
 * tetrahedron the face forms with the origin. expectClosedSolid requires each directed edge to
 * have an opposite of equal count, no edge to be repeated or of zero length, the volume to be
 * positive and the connected piece count to match. admeshCheck runs the external admesh tool and
 * reads numbers from its text report; splitSolids writes each solid of an ASCII STL to its own
 * file so each can be checked alone.
 */
#include "LetterChecks.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace testsupport {

double signedVolume(const MeshData& mesh)
{
    double volume = 0.0;
    for (const MeshFace& face : mesh.faces) {
        const engine::Vec3& a = mesh.vertices[face.v[0]].position;
        const engine::Vec3& b = mesh.vertices[face.v[1]].position;
        const engine::Vec3& c = mesh.vertices[face.v[2]].position;
        // This is a · (b × c) / 6 in double precision. For a closed mesh wound outward the sum is
        // the enclosed volume, whatever the origin. The tetrahedron's face (1, 2, 3) alone gives
        // 1000/6, and its other three faces touch the origin and give 0.
        volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                   double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                  6.0;
    }
    return volume;
}

namespace {

int findRoot(std::vector<int>& parent, int v)
{
    while (parent[v] != v)
        v = parent[v] = parent[parent[v]];
    return v;
}

int countFacePieces(const MeshData& mesh)
{
    // Pieces are joined through shared vertex indices, not positions, so two touching solids with
    // separate vertices count as two.
    std::vector<int> parent(mesh.vertices.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<bool> used(mesh.vertices.size(), false);
    for (const MeshFace& face : mesh.faces) {
        for (int corner = 0; corner < 3; ++corner) {
            used[face.v[corner]] = true;
            // Linking each corner to the next joins all three corners of a face into one set.
            parent[findRoot(parent, face.v[corner])] = findRoot(parent, face.v[(corner + 1) % 3]);
        }
    }
    int pieces = 0;
    for (size_t v = 0; v < parent.size(); ++v)
        if (used[v] && findRoot(parent, static_cast<int>(v)) == static_cast<int>(v))
            ++pieces;
    return pieces;
}

} // namespace

void expectClosedSolid(const MeshData& mesh, int parts)
{
    ASSERT_FALSE(mesh.faces.empty()) << "the mesh has no faces";
    std::map<std::pair<int32_t, int32_t>, int> directed;
    int collapsed = 0;
    for (const MeshFace& face : mesh.faces) {
        for (int corner = 0; corner < 3; ++corner) {
            const int32_t a = face.v[corner];
            const int32_t b = face.v[(corner + 1) % 3];
            ++directed[{a, b}];
            // This catches edges whose endpoints have different indices but the same position.
            if (mesh.vertices[a].position == mesh.vertices[b].position)
                ++collapsed;
        }
    }
    int unmatched = 0;
    int repeated = 0;
    for (const auto& [edge, count] : directed) {
        if (count > 1)
            ++repeated;
        const auto reverse = directed.find({edge.second, edge.first});
        // Both directions of a bad edge are counted, so one open edge adds 2 to `unmatched`.
        if (reverse == directed.end() || reverse->second != count)
            ++unmatched;
    }
    EXPECT_EQ(unmatched, 0) << "directed edges without their opposite (open or wrongly oriented)";
    EXPECT_EQ(repeated, 0) << "directed edges used by more than one face";
    EXPECT_EQ(collapsed, 0) << "face edges whose two corners share a position";
    // A positive volume shows the faces are wound outward, not inward.
    EXPECT_GT(signedVolume(mesh), 0.0);
    EXPECT_EQ(countFacePieces(mesh), parts);
}

namespace {

// The first number after the label's colon in admesh's report; -1 when missing.
double reportValue(const QString& report, const QString& label)
{
    // Escaping the label makes its characters match literally, and the value is the first signed
    // decimal after the colon.
    const QRegularExpression pattern(QRegularExpression::escape(label) + R"(\s*:\s*(-?[0-9.]+))");
    const QRegularExpressionMatch match = pattern.match(report);
    // A missing label gives -1, so the zero checks below fail rather than pass silently.
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

} // namespace

void admeshCheck(const std::string& stlPath, int parts)
{
    QProcess admesh;
    admesh.start("admesh", QStringList{QString::fromStdString(stlPath)});
    // ASSERT ends the check here, so no report is parsed from a run that timed out or failed.
    ASSERT_TRUE(admesh.waitForFinished(60000)) << "admesh did not finish";
    ASSERT_EQ(admesh.exitCode(), 0);
    const QString report = QString::fromLocal8Bit(admesh.readAllStandardOutput());
    for (const char* label : {"Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                              "Facets with 3 disconnected edges", "Total disconnected facets", "Degenerate facets",
                              "Edges fixed", "Facets removed", "Facets added", "Facets reversed", "Backwards edges"})
        EXPECT_EQ(reportValue(report, label), 0.0) << label;
    EXPECT_GT(reportValue(report, "Volume"), 0.0);
    EXPECT_EQ(reportValue(report, "Number of parts"), parts);
}

std::vector<std::string> splitSolids(const std::string& stlPath, const std::string& folder)
{
    std::ifstream in(stlPath);
    std::vector<std::string> files;
    std::ofstream out;
    for (std::string line; std::getline(in, line);) {
        // Each line starting with "solid" opens the next numbered file, so the files are named
        // solid_0.stl, solid_1.stl and so on. The folder must already exist.
        if (line.rfind("solid", 0) == 0) {
            files.push_back(folder + "/solid_" + std::to_string(files.size()) + ".stl");
            out = std::ofstream(files.back());
        }
        // Lines outside any solid go to a stream that is not open, which writes nothing.
        out << line << "\n";
        if (line.rfind("endsolid", 0) == 0)
            out.close();
    }
    return files;
}

} // namespace testsupport
