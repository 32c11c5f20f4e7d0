# The warnings every program of the project is built with, the plain C++ helpers of the tests
# included; as errors with VELKARO_WERROR.
add_library(velkaro_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(velkaro_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wold-style-cast -Wshadow -Wnon-virtual-dtor
        -Woverloaded-virtual -Wcast-align -Wformat=2
        # Designated initializers leave the members they do not name at their defaults on purpose.
        -Wno-missing-field-initializers)
    if(VELKARO_WERROR)
        target_compile_options(velkaro_warnings INTERFACE -Werror)
    endif()
elseif(MSVC)
    target_compile_options(velkaro_warnings INTERFACE /W4)
    if(VELKARO_WERROR)
        target_compile_options(velkaro_warnings INTERFACE /WX)
    endif()
endif()

# Standard, warnings and Qt strictness shared by every target of the project.
add_library(velkaro_common INTERFACE)
target_link_libraries(velkaro_common INTERFACE velkaro_warnings)
target_compile_features(velkaro_common INTERFACE cxx_std_20)
target_compile_definitions(velkaro_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(MSVC)
    target_compile_options(velkaro_common INTERFACE /utf-8)
endif()
if(VELKARO_SANITIZE)
    target_compile_options(velkaro_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(velkaro_common INTERFACE -fsanitize=address,undefined)
endif()
