#pragma once

// The triangulator's input and output record, with the classic field names and meanings
// (single precision). Lists are owned by whoever filled them.
typedef float REAL;

struct triangulateio {
    REAL* pointlist = nullptr;          // x, y per point
    REAL* pointattributelist = nullptr;
    int* pointmarkerlist = nullptr;     // one per point
    int numberofpoints = 0;
    int numberofpointattributes = 0;

    int* trianglelist = nullptr;        // numberofcorners indices per triangle
    REAL* triangleattributelist = nullptr;
    REAL* trianglearealist = nullptr;
    int* neighborlist = nullptr;        // three per triangle
    int numberoftriangles = 0;
    int numberofcorners = 0;
    int numberoftriangleattributes = 0;

    int* segmentlist = nullptr;         // two point indices per segment
    int* segmentmarkerlist = nullptr;
    int numberofsegments = 0;

    REAL* holelist = nullptr;           // x, y per hole seed
    int numberofholes = 0;

    REAL* regionlist = nullptr;
    int numberofregions = 0;

    int* edgelist = nullptr;            // two point indices per edge
    int* edgemarkerlist = nullptr;
    REAL* normlist = nullptr;
    int numberofedges = 0;
};
