# The backend's three hosts and the outside hosts the program talks to. Placeholders until the
# server's real names are known; every use in the code goes through the generated header.
set(AVREL_API_HOST "api.avrel.invalid" CACHE STRING "Backend API host")
set(AVREL_CONTENT_HOST "content.avrel.invalid" CACHE STRING "Backend content host")
set(AVREL_SIGNIN_HOST "auth.avrel.invalid" CACHE STRING "Backend sign-in host")
