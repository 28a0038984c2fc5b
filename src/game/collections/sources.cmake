# The collection tabs of the game screen: timeline, achievements and album, characters.
