// One frame of the loaded map: the tree walked front to back from the camera's leaf, each visible
// face that looks at the camera drawn once, with its lit surface at a mip level chosen by depth.
// The caller clears the target and the z-buffer; the frame replaces the current matrix.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/poly/vector.h"

// Renders into `frame_target` (of the raster's size) with the camera at (x, y, z), in engine order,
// turned by the camera angles ax, ay, az. Applies the light set since the last frame, then forgets
// it. Nothing without a map. The result means nothing.
int RenderBSP(pixel_t* frame_target, float x, float y, float z, float ax, float ay, float az);

// Finds the camera's leaf in the tree of model `model`, sets what it sees and walks the tree.
int RenderWorld(int model);

// The leaf that holds the camera, searched from `node`; 0 after a report.
int Get_Player_Leaf(int node);

// Whether the camera lies behind plane `plane`, or on it.
bool CameraBehindPlane(int plane);

// Fills `visible` from the visibility row of leaf `start`, or with every leaf for -1, for a leaf
// without a row, and in a map without rows. Reads nothing past the rows' end.
void SetVisibleLeaves(int start);

// The walk below `node`, the near side of each plane first.
void Work_BSP(int node);

// Draws the faces of a visible leaf that look at the camera.
void work_leaf(int leaf);

// Draws a face, once a frame.
void DrawFace(int face);

// The camera-space start vertex of a surfedge, each vertex transformed once a frame.
void FirstVtx(vec3_t* out, int surfedge);
