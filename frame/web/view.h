#pragma once
// The browser frame: a program's window inside a page's canvas.
//
// A view is one program running: the effect, its scene and the same
// deferred canvas as the desktop window. The page asks for the view at the
// canvas's device-pixel size (the activation), hands it the time at every
// animation frame, and copies the part of the picture that changed into
// the canvas as RGBA bytes; while the canvas changes size the raster
// follows it, and once the size has settled the view is closed and another
// opened at it. The functions below are what the view script
// (frame/web/arms_view.js, on the page's thread or in the view's worker)
// calls; a null view stands for an unknown effect.

#include <cstdint>

extern "C" {

struct ArmsView;

// The effects, in the order of the family.
int arms_effect_count();
const char* arms_effect_name(int index);

// The activation of effect number `effect` on a width x height surface;
// null for an effect outside the list or a size outside 1..16384.
ArmsView* arms_view_open(int effect, int width, int height);
// The same activation, of which the view shows rows top .. top + rows - 1
// alone, each pixel as the whole view has it: one band of a picture that
// several threads paint between them, each running the same ticks. Its
// raster, its changed parts and the picture's rows count from the band's
// first row; a resize makes it the whole surface.
ArmsView* arms_view_open_band(int effect, int width, int height, int top, int rows);
// Ends the view: the page closes it to start afresh at a new size, or when
// the page itself goes.
void arms_view_close(ArmsView* view);

// Runs the ticks that fell due on the 1 ms tempo by now (milliseconds of
// the page's clock), as many as the time since the last call holds, up to a
// bound past which missed ticks are dropped, and none after stopAt (the
// frame's budget). Returns the ticks run.
int arms_view_run_due(ArmsView* view, double now, double stopAt);
// MaxTicksAtOnce of the tempo: past this many ticks due at once the missed
// ones are dropped (the page's tempo of a view painted in bands keeps it too).
int arms_most_ticks_at_once();
// Runs exactly count ticks, whatever the time. Returns the ticks run: fewer
// when a fatal error stopped the program.
int arms_view_run(ArmsView* view, int count);
// Ticks run since the activation.
double arms_view_ticks(const ArmsView* view);
// The message of the fatal error that ended the program, or null.
const char* arms_view_error(const ArmsView* view);

// The raster follows a new surface size, keeping what overlaps; the scene
// keeps its activation size.
void arms_view_resize(ArmsView* view, int width, int height);

// Paints what is held and copies the parts changed since the last call
// into the view's RGBA buffer; returns how many parts, 0 when nothing
// changed. The buffer covers the box around them, arms_view_bounds(view,
// 0..3) = x, y, width, height, its bytes at arms_view_rgba(view), rows
// width * 4 bytes apart; of it only the parts, arms_view_part(view, k, 0..3),
// hold the picture.
int arms_view_take_changed(ArmsView* view);
// The same, with the whole box around the parts in the buffer: one image
// to send as it is.
int arms_view_take_changed_box(ArmsView* view);
int arms_view_bounds(const ArmsView* view, int field);
int arms_view_part(const ArmsView* view, int index, int field);
const std::uint8_t* arms_view_rgba(const ArmsView* view);

} // extern "C"
