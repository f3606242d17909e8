# The update-signing public key compiled into velkor-one.
#
# A release build sets VELKOR_UPDATE_PUBKEY (base64 of the two-line minisign public key file).
# Otherwise the development key pair in VELKOR_DEV_KEY_DIR is used, made here once with minisign
# (update.pub and update.key, outside the repository), so that a local build can be released with
# scripts/release.sh and updated end to end. Without a valid key the build offers no updates.
function(velkor_update_public_key out_var)
  if(NOT VELKOR_UPDATE_PUBKEY STREQUAL "")
    set(${out_var} "${VELKOR_UPDATE_PUBKEY}" PARENT_SCOPE)
    return()
  endif()
  set(dir "${VELKOR_DEV_KEY_DIR}")
  find_program(MINISIGN minisign)
  if(NOT EXISTS "${dir}/update.pub" AND MINISIGN)
    # Made aside and renamed into place, so that builds configured at once agree on one pair.
    get_filename_component(parent "${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    string(RANDOM LENGTH 10 suffix)
    set(tmp "${dir}.new-${suffix}")
    file(MAKE_DIRECTORY "${tmp}")
    file(CHMOD "${tmp}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND "${MINISIGN}" -G -W -p "${tmp}/update.pub" -s "${tmp}/update.key"
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE made)
    if(made EQUAL 0)
      file(CHMOD "${tmp}/update.key" PERMISSIONS OWNER_READ OWNER_WRITE)
      file(RENAME "${tmp}" "${dir}" RESULT moved)
      if(moved EQUAL 0)
        message(STATUS "Made the development update key pair in ${dir}")
      endif()
    endif()
    file(REMOVE_RECURSE "${tmp}")
  endif()
  if(EXISTS "${dir}/update.pub")
    execute_process(COMMAND base64 -w0 "${dir}/update.pub" OUTPUT_VARIABLE key
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out_var} "${key}" PARENT_SCOPE)
  else()
    message(WARNING "No update signing key (minisign missing?): velkor-one will offer no updates")
    set(${out_var} "" PARENT_SCOPE)
  endif()
endfunction()
