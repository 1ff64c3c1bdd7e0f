// The icon a message box shows. Engine operations name it with the message they hand back; the
// windows show both.
#pragma once

namespace spr {

enum class MessageIcon { None, Information, Warning, Stop, Question };

} // namespace spr
