#pragma once
// Errors that reach the user, numbered as the classic run-time errors, and a small
// result type for operations that either give a value or fail with such an error.
#include <string>
#include <utility>
#include <variant>

namespace tessary {

namespace ErrorNumber {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int FileNotFound = 53;
constexpr int DeviceIO = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPicture = 481;
constexpr int Cancelled = 32755; // a dialog the user cancelled; callers end silently
} // namespace ErrorNumber

struct AppError {
    int number = 0;
    std::string description;

    bool cancelled() const { return number == ErrorNumber::Cancelled; }
    // The program's message form: "Error # 481 - Invalid picture".
    std::string message() const {
        return "Error # " + std::to_string(number) + " - " + description;
    }
    static AppError cancel() { return {ErrorNumber::Cancelled, "Cancel was selected."}; }
};

// A picture, icon or program file that cannot be read: "Invalid picture", or with the
// reason, "Invalid picture (why)".
inline AppError invalidPicture(const char* why = nullptr) {
    return {ErrorNumber::InvalidPicture,
            why ? "Invalid picture (" + std::string(why) + ")" : std::string("Invalid picture")};
}

// Either a value or an AppError.
template <class T> class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(AppError error) : v_(std::move(error)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const AppError& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, AppError> v_;
};

// Success, or the error that stopped an operation without a value.
using Status = Result<std::monostate>;
inline Status success() {
    return Status(std::monostate{});
}

} // namespace tessary
