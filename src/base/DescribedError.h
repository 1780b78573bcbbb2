#pragma once

#include <QString>

#include <exception>

// Base of every error the program raises: it carries the text the user is shown.
class DescribedError : public std::exception
{
public:
    virtual QString description() const = 0;
    const char* what() const noexcept override { return "Orvane Companion error"; }
};
