#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <vector>

// Small geometric functions shared by the curve, mesh, picking and outline code.

// A point inside a clockwise polygon, 0.5 from one of its corners (hole marker for triangulation).
engine::Vec2 polygonInteriorPoint(const std::vector<engine::Vec2>& polygon);
// The same point, and in `corner` the polygon corner it was stepped in from.
engine::Vec2 polygonInteriorPoint(const std::vector<engine::Vec2>& polygon, engine::Vec2& corner);
// Foot of the perpendicular from P on the plane through Q with normal N.
engine::Vec3 projectPointOnPlane(const engine::Vec3& P, const engine::Vec3& Q, const engine::Vec3& N);
// Signed angle from O->A to O->B about axis N after projecting both on the plane through O, in [-pi, pi].
float signedAngleAroundAxis(const engine::Vec3& O, const engine::Vec3& A, const engine::Vec3& B,
                            const engine::Vec3& N);
// True when segments P0-P1 and Q0-Q1 meet.
bool segmentsIntersect(const engine::Vec2& P0, const engine::Vec2& P1, const engine::Vec2& Q0,
                       const engine::Vec2& Q1);
// True when the closed boxes of the segments (x0,y0)-(x1,y1) and (x2,y2)-(x3,y3) overlap.
bool boxesOverlap(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
// Weights of T0, T1, T2 for X; equal weights for a degenerate triangle.
engine::Vec3 barycentricCoords3D(const engine::Vec3& X, const engine::Vec3& T0, const engine::Vec3& T1,
                                 const engine::Vec3& T2);
engine::Vec3 barycentricCoords2D(const engine::Vec2& X, const engine::Vec2& T0, const engine::Vec2& T1,
                                 const engine::Vec2& T2);
// Number of hits (0, 1 or 2) of the line O + s D with the sphere; untouched outputs keep their values.
int intersectRaySphere(const engine::Vec3& O, const engine::Vec3& D, float r, const engine::Vec3& C,
                       engine::Vec3& hit1, engine::Vec3& hit2);
