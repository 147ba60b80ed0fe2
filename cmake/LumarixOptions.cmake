# Compiler settings applied to our own targets only (third-party headers are system includes).
# float-cast-overflow is not part of GCC's "undefined" group: a float too large for its integer type would
# otherwise go unnoticed.
if(LUMARIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                        -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# ThreadSanitizer, for the tests of code that runs on worker threads (make tsan); not combined with the above.
if(LUMARIX_TSAN)
    if(LUMARIX_SANITIZE)
        message(FATAL_ERROR "LUMARIX_TSAN and LUMARIX_SANITIZE cannot be combined")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

function(lumarix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
