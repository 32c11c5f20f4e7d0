#pragma once

#include <QString>

#include <optional>

/// What an action does to the notice window, which several features share: its text is
/// replaced; its caption and background change only when given; it is shown when asked,
/// otherwise it stays open or closed as it was.
struct NoticeUpdate
{
    QString text;
    std::optional<QString> caption;
    enum class Background { Unchanged, White, MoneyGreen };
    Background background = Background::Unchanged;
    bool show = false;
};
