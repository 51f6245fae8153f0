/*
 * Shows a message through a label and an animator, keeping no queue or timer of its own.
 */
#include "game/story/NotificationManager.h"

#include "engine/anim/animator.h"
#include "engine/ui/graphics.h"

namespace unseen {

void NotificationManager::PopNotification(const std::string& notificationMessage) {
    // The text is set before the trigger, so the pop starts with the new message already in place.
    if (TextLabel* text = notifactionText.get()) text->SetText(notificationMessage);
    if (Animator* animator = notificationAnimator.get()) animator->SetTrigger("PopIn");
}

void NotificationManager::Reflect(TypeBuilder<NotificationManager>& b) {
    b.field("notificationAnimator", &NotificationManager::notificationAnimator)
        .field("notifactionText", &NotificationManager::notifactionText)
        .method("PopNotification", &NotificationManager::PopNotification);
}

}  // namespace unseen
