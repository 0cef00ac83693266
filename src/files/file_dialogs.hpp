// How the file operations talk to the user: the toolkit's message, question, input and wait
// boxes, the hint line and the key reader, in the forms these operations need. Texts are code
// page 437.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.hpp"
#include "ui/windows.hpp"

namespace files {

// The message box with the text and " OK ".
void ShowFileMessage(std::string_view text);
// A yes/no question; true only for "Ja" (Esc counts as no).
bool AskYes(std::string_view question);
// A yes/no question where Esc is an answer of its own: it cancels what asked.
enum class Answer : std::uint8_t { Yes, No, Cancel };
Answer AskYesNoCancel(std::string_view question);
// The input box on value with a picture of width X; false (value as before) after Esc or Up.
bool AskText(std::string_view prompt, int width, std::string& value);
// The prompt for a document's recognition text (30 characters); Esc keeps the text as it was.
void AskRecognitionText(std::string& text);

// The next key from the one key reader.
platform::KeyCode NextKey();

// The file picker's key hint on the hint line for the life of the object.
class PickerHint : public ui::ScopedHint {
 public:
  PickerHint();
};

}  // namespace files
