// The toolkit object: the global dialog instances, built once at start-up in a fixed order and
// dropped in reverse. Callers reach them through the accessors and operations of ui/windows.hpp.
#pragma once
#include <functional>
#include <vector>

#include "ui/ascii_table.hpp"
#include "ui/colour_chooser.hpp"
#include "ui/colours.hpp"
#include "ui/dialogs.hpp"
#include "ui/help_viewer.hpp"
#include "ui/windows.hpp"

namespace ui {

// The instances, members in the order they are built (declaration order) and dropped (reverse).
struct Toolkit {
  HelpBox helpBox;
  MessageLine hintLine;
  ColourChooser colourChooser;
  AsciiTable asciiTable;
  QuestionDialog questionBox;
  OkBox msgBox;
  InputDialog inputBox;
  MessageBox waitBox;
  OkBox diskErrorBox;
  // Modules outside this layer (the file picker) that take the colours and the shadow setting.
  std::vector<std::function<void(const ColourSettings&)>> colourListeners;
  std::vector<std::function<void(bool)>> shadowListeners;

  Toolkit();
};

Toolkit& TheToolkit();

}  // namespace ui
