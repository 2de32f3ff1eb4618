// Exception types the engine and the game throw for invalid arguments and states.
// Logged as "TypeName: message".
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Root of the engine's exceptions. typeName is virtual so that describe, called through a base
// reference, still reports the thrown type: a FormatError with message "bad" gives "FormatError:
// bad".
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  virtual const char* typeName() const noexcept { return "Exception"; }
  // "TypeName: message", the form log lines use.
  std::string describe() const { return std::string(typeName()) + ": " + what(); }
};

// Generates a subclass whose logged name is taken from the class name itself, so the two cannot
// drift apart. The macro is undefined at the end of the header.
#define ENGINE_EXCEPTION(Name, Base)                                          \
  class Name : public Base {                                                  \
   public:                                                                    \
    using Base::Base;                                                         \
    explicit Name(const std::string& message) : Base(message) {}             \
    const char* typeName() const noexcept override { return #Name; }          \
  };

ENGINE_EXCEPTION(InvalidOperationError, Exception)
ENGINE_EXCEPTION(NullReferenceError, Exception)
ENGINE_EXCEPTION(MissingReferenceError, Exception)
ENGINE_EXCEPTION(InvalidCastError, Exception)
ENGINE_EXCEPTION(NotImplementedError, Exception)
ENGINE_EXCEPTION(NotSupportedError, Exception)
ENGINE_EXCEPTION(FormatError, Exception)
ENGINE_EXCEPTION(KeyNotFoundError, Exception)
ENGINE_EXCEPTION(IndexOutOfRangeError, Exception)
ENGINE_EXCEPTION(OperationCanceledError, Exception)
ENGINE_EXCEPTION(IOError, Exception)

// An invalid argument, with the parameter's name.
class ArgumentError : public Exception {
 public:
  // The base is initialised before the member, so paramName is still intact when the message is
  // built and is moved only afterwards. "bad" with "n" gives "bad (Parameter 'n')"; an empty name
  // leaves the message unchanged.
  explicit ArgumentError(const std::string& message, std::string paramName = {})
      : Exception(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)) {}
  // Each further subclass has to override this again, or it is logged under its parent's name.
  const char* typeName() const noexcept override { return "ArgumentError"; }
  const std::string& paramName() const { return paramName_; }

 private:
  std::string paramName_;
};

class ArgumentNullError : public ArgumentError {
 public:
  // The single argument here is the parameter's name, not a message as in ArgumentError: "key"
  // gives "Value cannot be null. (Parameter 'key')".
  explicit ArgumentNullError(std::string paramName)
      : ArgumentError("Value cannot be null.", std::move(paramName)) {}
  ArgumentNullError(const std::string& message, std::string paramName)
      : ArgumentError(message, std::move(paramName)) {}
  const char* typeName() const noexcept override { return "ArgumentNullError"; }
};

class ArgumentOutOfRangeError : public ArgumentError {
 public:
  using ArgumentError::ArgumentError;
  const char* typeName() const noexcept override { return "ArgumentOutOfRangeError"; }
};

#undef ENGINE_EXCEPTION

// "TypeName: message" for any exception, engine or standard.
std::string describeException(const std::exception& e);
// A null pointer and a thrown object not derived from std::exception both yield a fixed text.
std::string describeException(std::exception_ptr e);

}  // namespace engine
