#pragma once
// The scene's notification: a short message that pops in on screen and goes again. The pop-in and
// how long the message stays are the notification animator's (its "PopIn" trigger restarts the pop,
// so a message popped while another shows replaces it at once and pops again).
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Animator;
class TextLabel;

class NotificationManager : public Component {
public:
    Handle<Animator> notificationAnimator;
    Handle<TextLabel> notifactionText;

    // Invoked from scene data and by the objectives and scene triggers. A missing label or animator
    // is skipped: the other still gets its part.
    void PopNotification(const std::string& notificationMessage);

    static void Reflect(TypeBuilder<NotificationManager>& b);
};

}  // namespace unseen
