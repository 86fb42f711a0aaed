#pragma once

// Steps of the application's road through a file, shared by the road's tests and its benchmark: what the
// application does after a file is read.

#include <functional>
#include <string>

namespace cmx {
class Case;
class View;
class ViewerInstance;
} // namespace cmx

namespace cmxtest {

// The handed-over hostile files, table by table in the order of their description.
extern const char* const HOSTILE_FILES[];
extern const int HOSTILE_FILE_COUNT;
// How many of them, from the first, the case layer's road takes: the first four tables.
constexpr int HOSTILE_CASE_LAYER_FILE_COUNT = 19;

// Play for three frames and back, then every state of the case's state list, with a picture (draw) after each
// step. As in the application, the animation control asks for its frames whether or not the animation could be
// set up.
void instancePlayAndChooseEachState(cmx::ViewerInstance& instance, cmx::Case* shown, const std::function<void()>& draw);

// The case exported as the upload exports it (the display model with the model's and the view's settings, a
// frame rate of 1 and a snapshot); whether it was written.
bool instanceExportAsUpload(cmx::View* view, cmx::Case* shown, const std::string& path);

} // namespace cmxtest
