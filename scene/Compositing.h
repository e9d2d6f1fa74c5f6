// SPDX-License-Identifier: MIT
// The drawing primitives of the table scene: the rectangle copy, the masked and alpha-blended
// blit, and clipping. They work on our picture types, one 0xFFRRGGBB word per pixel.
// Callers: the location form (scene, painter), the puppet renderer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Utilities.h"
#include "platform/resources/Picture.h"

// A clip region of the scene. Every region we build is an intersection of rectangles, so a
// rectangle says it all; no value means "no clipping".
using TClipRegion = std::optional<TRect>;

TRect IntersectRects(const TRect& a, const TRect& b);  // empty (right <= left) when disjoint
inline bool RectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }
TRect UnionRects(const TRect& a, const TRect& b);  // an empty rectangle adds nothing

// Copies srcRect of source to dstRect of dest, within the clip and both pictures. Rectangles of
// different sizes stretch (nearest pixel).
void CopyPictureRect(const TPicture& source, TPicture& dest, const TClipRegion& clip,
                     const TRect& dstRect, const TRect& srcRect);

// Draws srcRect of picture through mask into scene with its top-left at dst's top-left.
// Plain mode copies where the mask is 0. Alpha mode blends each channel by the mask's palette
// colour: black opaque, white transparent, index 255 always transparent; a mask without a
// palette uses the grey ramp. A source rectangle wider or taller than the picture or the mask
// draws nothing and is reported to `trace`.
void DrawMaskedInto(TPicture& scene, const TClipRegion& clip, const TPicture& picture,
                    const TMask& mask, bool alphaMode, const TRect& dst, const TRect& srcRect,
                    const std::function<void(const std::string&)>& trace = {});
