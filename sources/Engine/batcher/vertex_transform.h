// Software vertex transform and lighting. The mesh renderers hand an array of _OGLSMPVERTEX in
// model space to one of these functions and get a second array (never the same one) whose
// positions are in camera space and whose colours carry the sun, ambient and lamp light; the
// batcher or a direct draw then sends it under the 3-D projection, whose model-view holds no
// per-model transform. Plain functions over the lighting globals (light_source,
// ambient_light_level, the lamps of object.h); they keep no state. Game thread only; not
// re-entrant. Arithmetic follows the game's rounding mode (toward zero once the drawing system runs).
//
// Arguments shared by all: `in` and `out` hold `count` vertices (a count of 0 or below writes
// nothing); `m` is the model-to-camera rotation applied to a position as a row vector, `v` the
// model's origin in camera space:
//   x' = x*m00 + y*m10 + z*m20 + v.x   (likewise y' with column 1, z' with column 2)
// The lit functions also take `normals` (three floats per vertex, in vertex order) and `r`, the
// model's rotation into the frame of the light direction; they make r the current rotation matrix
// (it stays current) and light each vertex:
//   s = n . (light_source turned by r);  k = ambient if s < 0, else min(s + ambient, 1)
//   channel = input byte * k, plus for each of the first L potential lamps within its range
//   (d^2 to the camera-space position below the radius squared) (r^2 - d^2) / r^2 * lamp colour;
//   above 255 gives 255, else truncated (negative gives 0).
#pragma once
#include "Core/runtime/math_types.h"
#include "D3DGlide/ogl_vertex.h"

struct _CAR_DATA;
struct vec3;

// Position only; colour and texture coordinates of `out` are left as they were.
void TransformVertArrayNonLit(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                              int count);
// Position; colour and alpha copied; texture coordinates of `out` left as they were.
void TransformVertArrayNonLit_Col(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                                  int count);
// Position and lit colour; alpha and texture coordinates copied. Uses the first
// num_potential_lamps lamps, at most 4: a larger num_potential_lamps is lowered to 4 (the global
// itself). Arrays of 4, 6 and 14 vertices go through their own fixed-size members.
void TransformVertArrayAndLit(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals, const MATRIX* m,
                              MATRIX* r, const VECTOR* v, int count);
// As TransformVertArrayAndLit, with the texture coordinates moved into a texture-atlas cell whose
// origin is the atlas offset's x and y: u' = x + 0.25 u, v' = y + 0.25 v (for every count).
void TransformVertArrayAndLit_AtlasUV(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals,
                                      const MATRIX* m, MATRIX* r, const VECTOR* v, const vec3* offset, int count);
// The shine layer of the player's car: positions; colour (100, 100, 100, 255); sphere-map texture
// coordinates in a window half the size of the shine picture (gShinyTexture) that slides one
// texel per 256 world units the car moves (world x toward lower u, world z toward higher v),
// wrapping within the half picture:
//   u = (tu + du) / 256 + (1 - n'x) * (tw div 4) / 256,  v = (tv + dv) / 256 + (1 - n'z) * (th div 4) / 256
// with n' the normal turned by r, tu, tv, tw, th the picture's u, v, width and height bytes,
// du = (-a) mod (tw div 2), dv = b mod (th div 2) (non-negative remainders; 0 for a divisor of 0)
// and a, b the car's world x and z / 256 rounded to the nearest integer, halves to even (exact
// integer arithmetic, whatever the rounding mode). Without a shine picture the texture
// coordinates are 0 (logged once). Does not change the current rotation matrix.
void TransformVertsAndCalcSpereMapTexCoord(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals,
                                           const MATRIX* m, const MATRIX* r, const VECTOR* v, const _CAR_DATA* car,
                                           int count);

// The members the lit functions choose from, L the number of potential lamps used (0 to 4). They
// light exactly as described above; the lamp indices are read once per call, and an index outside
// the lamp list adds nothing.
template <int L>
void TransformVertArray(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                        const float* normals, MATRIX* r, int count);
// Exactly N vertices (4, 6 or 14), texture coordinates copied.
template <int N, int L>
void TransformVertArrayEx(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                          const float* normals, MATRIX* r);
// Texture coordinates moved into the atlas cell at (offset_u, offset_v).
template <int L>
void TransformVertArray_UVAtlas(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                                const float* normals, MATRIX* r, int count, float offset_u, float offset_v);
