#pragma once
// What a refused call says: the message of the AppError it raises, or nothing when it goes through.
#include "AppError.h"

#include <QString>
#include <functional>

inline QString refusalOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
