# Standard, warnings and Qt strictness shared by every target of the project.
add_library(velkaro_common INTERFACE)
target_compile_features(velkaro_common INTERFACE cxx_std_20)
target_compile_definitions(velkaro_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(velkaro_common INTERFACE
        -Wall -Wextra -Wpedantic -Wold-style-cast -Wshadow -Wnon-virtual-dtor
        -Woverloaded-virtual -Wcast-align -Wformat=2
        # Designated initializers leave the members they do not name at their defaults on purpose.
        -Wno-missing-field-initializers)
elseif(MSVC)
    target_compile_options(velkaro_common INTERFACE /W4 /utf-8)
endif()
if(VELKARO_SANITIZE)
    target_compile_options(velkaro_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(velkaro_common INTERFACE -fsanitize=address,undefined)
endif()
